/*
 * Forwards each timer operation on a whole node to the engine node itself; a null node makes the
 * call do nothing, and no state is kept here between calls.
 */
#include "VYRTimer.h"

void VYRTimer::VYRUnscheduleAllSelectors(engine::Node* node) {
    if (node) node->unscheduleAllSelectors();
}
void VYRTimer::VYRPauseSchedulerAndActions(engine::Node* node) {
    if (node) node->pauseSchedulerAndActions();
}
void VYRTimer::VYRResumeSchedulerAndActions(engine::Node* node) {
    if (node) node->resumeSchedulerAndActions();
}
void VYRTimer::VYRScheduleUpdate(engine::Node* node) {
    if (node) node->scheduleUpdate();
}
void VYRTimer::VYRUnscheduleUpdate(engine::Node* node) {
    if (node) node->unscheduleUpdate();
}
void VYRTimer::VYRUpdate(engine::Node* node, float dt) {
    if (node) node->update(dt);
}
