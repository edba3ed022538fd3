/*
 * Turns a table of sound rows into encoded files by running espeak-ng, sox, lame and ffmpeg.
 * makeSounds walks the table and picks a maker by the row's kind. Each maker renders scratch WAVs
 * into the temp directory and passes one finished WAV to levelAndEncode, which joins loop seams,
 * sets the loudness and encodes. Scratch names are fixed and used again by the next sound, so
 * sounds have to be made one after another in a given temp directory. A failed step returns false
 * up to makeSounds, which reports the row and goes on with the next.
 */
#include "Sounds.h"

#include "Process.h"
#include "Wav.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <sstream>

namespace gen {

namespace {

// The voice: a bright, friendly espeak-ng variant, pitched up and a little slower than the
// default 175 words a minute.
constexpr const char* kVoice = "en-us+f4";
// Pitch and speed are strings because they go onto the espeak-ng command line as they are. Pitch
// runs from 0 to 99 there, with 50 as the default.
constexpr const char* kPitch = "72";
constexpr const char* kSpeed = "140";
constexpr int kVoiceRate = 22050;
constexpr int kEffectRate = 22050;
constexpr int kMusicRate = 44100;  // sox's pluck needs 44.1 kHz or more

// The file name is the output name and, for a voice row with empty words, also the text that is
// spoken, so renaming such a row changes what is said. Effect layers begin with "synth" and their
// own length. Loop layers begin with the wave name, because makeEffect puts "synth" and the length
// in front. Layers given as {} are null pointers.
const SoundDef kSounds[] = {
    // Front scenes.
    {"Tobbelmere.mp3", SoundKind::Voice, "title", "the game's name, spoken when the title appears or is touched",
     "Tobbel mere", {}, 0},
    {"slection button.m4a", SoundKind::Effect, "all", "the click of every button: a short soft pop",
     "", {"synth 0.09 sine 520:1100 fade q 0.004 0.09 0.07", "synth 0.09 sine 1040:2200 fade q 0.002 0.05 0.04 vol 0.25", ""}, 0},
    {"BG.mp3", SoundKind::Music, "title (then all)", "background music: a gentle 32 s looping tune", "", {}, 32},
    // Wardrobe prompts (category taps).
    {"i need a hair style.mp3", SoundKind::Voice, "dress-up, make-up", "prompt: hair style category", "", {}, 0},
    {"Hair band.mp3", SoundKind::Voice, "dress-up, make-up", "prompt: hair band category", "", {}, 0},
    {"i need earing.mp3", SoundKind::Voice, "dress-up, make-up", "prompt: earrings category", "i need earrings", {}, 0},
    {"change the lens.mp3", SoundKind::Voice, "dress-up, make-up", "prompt: eye colour category", "", {}, 0},
    {"apply some blush.mp3", SoundKind::Voice, "dress-up, make-up", "prompt: blush category", "", {}, 0},
    {"i need a necklace.mp3", SoundKind::Voice, "dress-up, make-up", "prompt: necklace category", "", {}, 0},
    {"choose your favorite dress.mp3", SoundKind::Voice, "dress-up, make-up", "prompt: dress category", "", {}, 0},
    {"i need a pair of shoes.mp3", SoundKind::Voice, "dress-up", "prompt: shoes category", "", {}, 0},
    // Wardrobe item sounds (thumbnail taps).
    {"Hair.mp3", SoundKind::Voice, "dress-up, make-up", "item sound: hair style", "", {}, 0},
    {"Hair band_2.mp3", SoundKind::Voice, "dress-up, make-up", "item sound: hair band", "", {}, 0},
    {"Earings.mp3", SoundKind::Voice, "dress-up, make-up", "item sound: earrings", "earrings", {}, 0},
    {"Eye Colour.mp3", SoundKind::Voice, "dress-up", "item sound: eye colour", "", {}, 0},
    {"Chick Colour.mp3", SoundKind::Voice, "make-up", "item sound: eye colour in the make-up scene", "cheek colour", {}, 0},
    {"Eye leshes.mp3", SoundKind::Voice, "dress-up, make-up", "item sound: blush", "eye lashes", {}, 0},
    {"Necklace.mp3", SoundKind::Voice, "dress-up, make-up", "item sound: necklace", "", {}, 0},
    {"Dress.mp3", SoundKind::Voice, "dress-up, make-up", "item sound: dress", "", {}, 0},
    {"Shoes.mp3", SoundKind::Voice, "dress-up", "item sound: shoes", "", {}, 0},
    // Hair salon: selection sounds, then the loops that play while a tool works on the hair.
    {"curly.m4a", SoundKind::Loop, "salon", "curler: picked up, and the loop while it curls (soft sizzle)", "",
     {"pinknoise highpass 2500 lowpass 7000 tremolo 9 40 vol 0.5", "sine 330 tremolo 3 60 vol 0.08", ""}, 1.2},
    {"rasor.mp3", SoundKind::Effect, "salon", "trimmer picked up: a short buzz", "",
     {"synth 0.45 square 120 lowpass 1500 tremolo 30 40 fade q 0.02 0.45 0.1",
      "synth 0.45 brownnoise lowpass 800 fade q 0.02 0.45 0.1 vol 0.4", ""}, 0},
    {"hair_color.m4a", SoundKind::Effect, "salon", "colour bottle tapped: a bright pop", "",
     {"synth 0.18 sine 700:1400 fade q 0.003 0.18 0.12", "synth 0.18 sine 1400:2800 fade q 0.002 0.1 0.08 vol 0.3", ""}, 0},
    {"HairDryer.m4a", SoundKind::Loop, "salon, spa", "hair dryer blowing", "",
     {"brownnoise lowpass 1800 vol 0.8", "pinknoise highpass 1500 lowpass 5000 vol 0.25", "sawtooth 110 lowpass 400 vol 0.08"}, 2.0},
    {"comb.m4a", SoundKind::Loop, "salon", "comb strokes through the hair", "",
     {"pinknoise highpass 3000 tremolo 14 90 vol 0.7", "", ""}, 1.0},
    {"Scissor.m4a", SoundKind::Loop, "salon", "scissors snipping, two snips a loop", "",
     {"whitenoise highpass 4000 tremolo 2.5 100 vol 0.8", "sine 2500 tremolo 2.5 100 vol 0.2", ""}, 0.8},
    {"Trimmer Working.mp3", SoundKind::Loop, "salon", "trimmer humming", "",
     {"square 150 lowpass 1200 vol 0.5", "brownnoise lowpass 600 vol 0.5", "sine 300 vol 0.2"}, 1.0},
    {"HairGrowth.m4a", SoundKind::Loop, "salon", "hair-growth oil: a magic shimmer", "",
     {"sine 1320 tremolo 6 80 vol 0.3", "sine 1760 tremolo 4 80 vol 0.25", "pinknoise highpass 6000 tremolo 3 70 vol 0.2"}, 2.0},
    {"Hair Straightner.m4a", SoundKind::Loop, "salon", "straightener: a steamy hiss", "",
     {"pinknoise highpass 1200 lowpass 6000 tremolo 2 30 vol 0.6", "", ""}, 1.5},
    {"Spray.m4a", SoundKind::Loop, "salon", "colour spray hissing", "",
     {"whitenoise highpass 3500 lowpass 9000 vol 0.6", "", ""}, 1.0},
    // Spa: the prompt of each page, hints and compliments.
    {"apply the shampoo.mp3", SoundKind::Voice, "spa", "prompt: page 1, hair wash", "", {}, 0},
    {"apply the soap.mp3", SoundKind::Voice, "spa", "prompt: page 2, face wash", "", {}, 0},
    {"apply the facepack.mp3", SoundKind::Voice, "spa", "prompt: page 3, face pack", "apply the face pack", {}, 0},
    {"apply the eyemask.mp3", SoundKind::Voice, "spa", "prompt: page 4, eye mask", "apply the eye mask", {}, 0},
    {"brushing time.mp3", SoundKind::Voice, "spa", "prompt: page 5, tooth brushing", "", {}, 0},
    {"wipe of the face.mp3", SoundKind::Voice, "spa", "prompt: page 6, towel", "wipe off the face", {}, 0},
    {"steam time.mp3", SoundKind::Voice, "spa", "prompt: page 7, steam", "", {}, 0},
    {"hey i am sweating.mp3", SoundKind::Voice, "spa", "prompt: page 8, dryer", "", {}, 0},
    {"clean it with shower.mp3", SoundKind::Voice, "spa", "hint after the shampoo sponge", "", {}, 0},
    {"hey shower time.mp3", SoundKind::Voice, "spa", "hint after the face sponge and with both cucumbers on", "", {}, 0},
    {"Awesome.mp3", SoundKind::Voice, "spa", "compliment with the reward", "", {}, 0},
    {"Beautiful.mp3", SoundKind::Voice, "spa", "compliment with the reward", "", {}, 0},
    {"Wow.mp3", SoundKind::Voice, "spa", "compliment with the reward", "", {}, 0},
    {"hey i look beautiful.mp3", SoundKind::Voice, "spa", "compliment with the reward", "", {}, 0},
    // Spa effects.
    {"Shower.mp3", SoundKind::Loop, "spa", "shower running (also the steam pots)", "",
     {"pinknoise highpass 400 lowpass 6000 vol 0.7", "whitenoise highpass 5000 tremolo 17 30 vol 0.2", ""}, 2.0},
    {"Shampoo press.mp3", SoundKind::Effect, "spa", "bottle squeezed", "",
     {"synth 0.35 brownnoise lowpass 1200 fade q 0.01 0.35 0.2", "synth 0.35 sine 400:180 fade q 0.01 0.3 0.2 vol 0.4", ""}, 0},
    {"Sponge.mp3", SoundKind::Effect, "spa", "sponge rubbing", "",
     {"synth 0.9 brownnoise lowpass 1500 tremolo 5 80 fade q 0.05 0.9 0.2", "", ""}, 0},
    {"Mask.mp3", SoundKind::Effect, "spa", "puff or brush dabbing", "",
     {"synth 0.8 pinknoise lowpass 2500 tremolo 4 90 fade q 0.05 0.8 0.2", "", ""}, 0},
    {"Brush.mp3", SoundKind::Effect, "spa", "tooth brushing scrub", "",
     {"synth 1.0 pinknoise highpass 1500 lowpass 6000 tremolo 8 90 fade q 0.05 1.0 0.2", "", ""}, 0},
    {"Towel Rub.m4a", SoundKind::Effect, "spa", "towel rubbing", "",
     {"synth 0.55 brownnoise highpass 300 lowpass 3000 tremolo 7 80 fade q 0.03 0.55 0.15", "", ""}, 0},
    {"Towel Touch.mp3", SoundKind::Effect, "spa", "towel picked up: a soft thump", "",
     {"synth 0.3 brownnoise lowpass 700 fade q 0.005 0.3 0.25", "synth 0.3 sine 160:90 fade q 0.005 0.25 0.2 vol 0.5", ""}, 0},
    {"Lemon Dish.mp3", SoundKind::Effect, "spa", "cucumber slice lands on an eye: a wet plop", "",
     {"synth 0.3 sine 350:900 fade q 0.005 0.3 0.22", "synth 0.3 brownnoise lowpass 900 fade q 0.003 0.12 0.1 vol 0.4", ""}, 0},
    {"SIP.mp3", SoundKind::Effect, "spa", "a sip from the glass", "",
     {"synth 0.6 pinknoise bandpass 1200 400 tremolo 12 60 fade q 0.05 0.6 0.2", "", ""}, 0},
    {"Gurgelling.mp3", SoundKind::Effect, "spa", "gargling", "",
     {"synth 1.6 brownnoise lowpass 1200 tremolo 22 95 fade q 0.1 1.6 0.3", "synth 1.6 sine 180 tremolo 22 90 fade q 0.1 1.6 0.3 vol 0.3", ""}, 0},
    {"Spitting.mp3", SoundKind::Effect, "spa", "the spit", "",
     {"synth 0.4 pinknoise highpass 800 fade q 0.005 0.4 0.3", "synth 0.4 sine 600:200 fade q 0.005 0.2 0.15 vol 0.3", ""}, 0},
};

// Splits on white space only and knows no quoting, so a single sox argument in a layer can't
// contain a space.
std::vector<std::string> split(const char* args) {
    std::vector<std::string> out;
    std::istringstream in(args);
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// Synthesised noise at full scale clips in the filters that follow it, so every layer is
// turned down right after its synth part (the level is set at the end anyway).
void headroom(std::vector<std::string>& argv) {
    // The words that headroom accepts as part of a synth command. A layer that uses another wave
    // type needs its name added here, or "vol" would be inserted before that name and cut the
    // synth arguments in two.
    static const char* const kWaves[] = {"sine", "square", "triangle", "sawtooth", "trapezium", "exp",
                                         "whitenoise", "pinknoise", "brownnoise", "tpdfnoise", "noise", "pluck"};
    auto isWave = [](const std::string& w) {
        for (const char* k : kWaves)
            if (w == k) return true;
        return false;
    };
    // Finds "synth", then steps over its length, wave names and frequencies. In "synth 0.09 sine
    // 520:1100 fade q ..." the scan stops at "fade", which gives "synth 0.09 sine 520:1100 vol 0.4
    // fade q ...".
    size_t i = 0;
    while (i < argv.size() && argv[i] != "synth") ++i;
    for (++i; i < argv.size(); ++i) {
        const std::string& w = argv[i];
        // The first character decides, so a sweep such as 520:1100 counts as a number too.
        const bool number = !w.empty() && (std::isdigit(static_cast<unsigned char>(w[0])) || w[0] == '.' || w[0] == '-');
        if (!number && !isWave(w)) break;
    }
    // Without a "synth" word, i ends one past the size; the min brings it back, and "vol" is then
    // appended at the end.
    argv.insert(argv.begin() + static_cast<long>(std::min(i, argv.size())), {"vol", "0.4"});
}

// Cuts at the last dot only; a name without a dot comes back whole, since substr accepts npos as a
// length.
std::string stem(const std::string& file) { return file.substr(0, file.rfind('.')); }

bool endsWith(const std::string& s, const char* tail) {
    const std::string t(tail);
    // The size test has to come first: the subtraction is unsigned and would wrap for a string
    // shorter than the tail.
    return s.size() >= t.size() && s.compare(s.size() - t.size(), t.size(), t) == 0;
}

std::vector<std::string> soxRender(int rate, const std::string& out) {
    // The output file is last, so callers append sox effects directly after it. -R makes sox's
    // random numbers repeat from run to run, which keeps the noise layers the same, and -D turns
    // dithering off.
    return {"sox", "-R", "-D", "-n", "-r", std::to_string(rate), "-c", "1", "-b", "16", out};
}

// Encodes a levelled WAV into the file's format with fixed options and no metadata.
bool encode(const std::string& wav, const std::string& out, SoundKind kind) {
    if (endsWith(out, ".mp3")) {
        // Kilobits per second; effects and loops share the 56.
        const char* bitrate = kind == SoundKind::Music ? "64" : kind == SoundKind::Voice ? "48" : "56";
        return run({"lame", "--quiet", "--noreplaygain", "-m", "m", "-q", "2", "--cbr", "-b", bitrate, wav, out});
    }
    // Any name that doesn't end in .mp3 comes here and becomes mono AAC at 64 kbit/s. The ipod
    // muxer writes the MP4 container that .m4a files use, and -y overwrites an earlier result.
    return run({"ffmpeg", "-nostdin", "-hide_banner", "-loglevel", "error", "-y", "-i", wav, "-map_metadata", "-1",
                "-fflags", "+bitexact", "-flags:a", "+bitexact", "-threads", "1", "-c:a", "aac", "-b:a", "64k", "-ac",
                "1", "-f", "ipod", out});
}

// The last step of all three makers. For a Loop, loopSeconds is the length without the extra 0.4 s
// that was rendered; for Music it is the length of the tune without its tail. The other kinds
// don't use it.
bool levelAndEncode(const std::string& wav, const std::string& out, const SoundDef& d, double loopSeconds) {
    Pcm pcm;
    if (!readWav(wav, pcm)) return false;
    // The 0.4 is the same overlap as `extra` in makeEffect; the two have to change together.
    if (d.kind == SoundKind::Loop) foldLoop(pcm, loopSeconds, 0.4);
    if (d.kind == SoundKind::Music) wrapTail(pcm, loopSeconds);
    // Levelling follows the fold and the wrap, so that it measures the sound that is encoded and
    // not the longer render.
    levelTo(pcm, kTargetLevelDb, kPeakCeilingDb);
    const std::string levelled = wav + ".level.wav";
    return writeWav(levelled, pcm) && encode(levelled, out, d.kind);
}

// Speaks the words, then trims the recording. Sox's "silence" is used here to cut from the start,
// so the sound is trimmed, reversed, trimmed again and reversed back. The highpass runs before
// that, so low rumble can't count as sound above the -45 dB threshold. The pad then adds 0.04 s in
// front and 0.08 s behind.
bool makeVoice(const SoundDef& d, const std::string& tmp, const std::string& out) {
    const std::string raw = tmp + "/voice.wav", trimmed = tmp + "/voice_trim.wav";
    // The whole prompt is one argument, spaces included.
    if (!run({"espeak-ng", "-v", kVoice, "-p", kPitch, "-s", kSpeed, "-w", raw, spokenWords(d)})) return false;
    // Trim the leading and trailing silence, keep a breath of air at each end.
    if (!run({"sox", "-R", "-D", raw, "-r", std::to_string(kVoiceRate), "-c", "1", "-b", "16", trimmed, "highpass", "70",
              "silence", "1", "0.02", "-45d", "reverse", "silence", "1", "0.02", "-45d", "reverse", "pad", "0.04",
              "0.08"}))
        return false;
    return levelAndEncode(trimmed, out, d, 0);
}

// An AAC loop must hold whole 1024-sample frames: the encoder pads the last frame, and that
// padding would be a gap at the seam. Rounds the loop length to whole frames.
double loopSeconds(const SoundDef& d, int rate) {
    // Example: curly.m4a asks for 1.2 s, which is 26460 samples at 22050 Hz or 25.84 frames. It
    // becomes 26 frames, 26624 samples, about 1.2074 s. MP3 loops and the other kinds keep their
    // table value.
    if (d.kind != SoundKind::Loop || !endsWith(d.file, ".m4a")) return d.seconds;
    // At least one frame, so a very short loop can't round down to nothing.
    const double frames = std::max(1.0, std::round(d.seconds * rate / 1024.0));
    return frames * 1024.0 / rate;
}

// Renders each used layer to its own file, mixes them if there are several, and passes the result
// on. An Effect's length stands in its layers; a Loop's comes from loopSeconds, so all its layers
// are equally long.
bool makeEffect(const SoundDef& d, const std::string& tmp, const std::string& out) {
    std::vector<std::string> layerFiles;
    const double extra = d.kind == SoundKind::Loop ? 0.4 : 0.0;
    const double length = loopSeconds(d, kEffectRate);
    for (int i = 0; i < 3; ++i) {
        // Skips both null layers and empty strings, so a gap between used layers does no harm.
        if (!d.layers[i] || !*d.layers[i]) continue;
        const std::string f = tmp + "/layer" + std::to_string(i) + ".wav";
        std::vector<std::string> argv = soxRender(kEffectRate, f);
        std::string args = d.layers[i];
        // For curly.m4a the layer "pinknoise highpass 2500 ..." becomes "synth 1.607438 pinknoise
        // highpass 2500 ...".
        if (d.kind == SoundKind::Loop) {
            // Loops render a little longer than their length, for the fold at the seam.
            char len[32];
            // Six decimals are finer than one sample (about 45 microseconds at 22050 Hz), so the
            // whole-frame length survives the trip through text.
            std::snprintf(len, sizeof len, "%.6f", length + extra);
            argv.push_back("synth");
            argv.push_back(len);
        }
        for (std::string& a : split(args.c_str())) argv.push_back(a);
        // Has to follow the appended words, because headroom searches the finished command for
        // "synth" and what comes after it.
        headroom(argv);
        if (!run(argv)) return false;
        layerFiles.push_back(f);
    }
    // A single layer skips the mixing step, since sox -m wants at least two inputs.
    std::string mixed = layerFiles.empty() ? "" : layerFiles[0];
    if (layerFiles.size() > 1) {
        mixed = tmp + "/mixed.wav";
        std::vector<std::string> argv{"sox", "-R", "-D", "-m"};
        for (const std::string& f : layerFiles) argv.push_back(f);
        argv.push_back(mixed);
        if (!run(argv)) return false;
    }
    // A row without layers leaves `mixed` empty and counts as a failure.
    return !mixed.empty() && levelAndEncode(mixed, out, d, length);
}

// --- Music ----------------------------------------------------------------------------------

struct Note {
    int midi;     // 0 = rest
    // Times kBeat this gives seconds: a note of 4 beats lasts 2 s.
    double beats;
};

// A cheerful tune in C major, 16 bars of 4/4 at 120 beats a minute (32 s): a tune, its answer,
// a middle part and a close that leads back to the start.
constexpr Note kMelody[] = {
    {72, 1}, {76, 1}, {79, 1}, {76, 1}, {77, 1}, {81, 1}, {79, 2}, {76, 1}, {79, 1}, {84, 1}, {79, 1},
    {77, 1}, {76, 1}, {74, 2}, {72, 1}, {76, 1}, {79, 1}, {76, 1}, {77, 1}, {81, 1}, {79, 1}, {77, 1},
    {79, 1}, {77, 1}, {76, 1}, {74, 1}, {72, 4}, {81, 1}, {79, 1}, {77, 1}, {81, 1}, {79, 1}, {77, 1},
    {76, 2}, {77, 1}, {76, 1}, {74, 1}, {77, 1}, {76, 1}, {74, 1}, {72, 2}, {74, 1}, {76, 1}, {77, 1},
    {79, 1}, {81, 1}, {79, 1}, {77, 1}, {76, 1}, {74, 1}, {76, 1}, {77, 1}, {74, 1}, {72, 2}, {67, 2}};
// One chord root per bar (the bass plays root then fifth; the pad holds the triad).
constexpr int kChordRoots[16] = {48, 53, 48, 55, 48, 53, 55, 48, 53, 48, 55, 48, 53, 48, 55, 48};
// Seconds per beat. The 64 beats of the tune come to 32 s, which has to match the seconds in the
// BG.mp3 row, because the tail is wrapped at that point.
constexpr double kBeat = 0.5;

// Equal temperament from A = note 69 = 440 Hz: 12 steps up double the pitch, so 81 gives 880 Hz,
// and 72 gives about 523.251 Hz.
double hz(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

std::string num(double v) {
    char buf[32];
    // Three decimals: milliseconds for lengths, thousandths of a hertz for pitches.
    std::snprintf(buf, sizeof buf, "%.3f", v);
    return buf;
}

// Renders a sequence of notes, one sox call per note, then joins them. Notes with several
// tones render `tones` channels from the null input and mix them down to one.
bool renderLine(const std::string& tmp, const std::string& name, const std::vector<std::vector<std::string>>& notes,
                const std::string& out, int tones) {
    // Collects the note files in playing order; without a mixing option sox puts its inputs end to
    // end.
    std::vector<std::string> join{"sox", "-R", "-D"};
    for (size_t i = 0; i < notes.size(); ++i) {
        // The name keeps the lines apart in the shared temp directory: m0.wav, b0.wav, p0.wav and
        // so on.
        const std::string f = tmp + "/" + name + std::to_string(i) + ".wav";
        // The rate and channel options before -n describe the null input, and those after it the
        // output. With three input channels, synth puts one tone on each, so `tones` must equal
        // the number of wave and pitch pairs in a note.
        std::vector<std::string> argv{"sox", "-R", "-D", "-r", std::to_string(kMusicRate), "-c", std::to_string(tones),
                                      "-n", "-r", std::to_string(kMusicRate), "-c", "1", "-b", "16", f};
        argv.insert(argv.end(), notes[i].begin(), notes[i].end());
        if (tones > 1) argv.insert(argv.end(), {"remix", "-"});
        if (!run(argv)) return false;
        join.push_back(f);
    }
    join.push_back(out);
    return run(join);
}

// Builds three lines that each last 32 s, renders them one by one and mixes them. In a bar the
// bass plays two notes of 1 s and the pad one chord of 2 s. The pad's steps 12, 16 and 19 are a
// major triad an octave above the root: 48 gives 60, 64 and 67.
bool makeMusic(const SoundDef& d, const std::string& tmp, const std::string& out) {
    std::vector<std::vector<std::string>> melody, bass, pad;
    for (const Note& n : kMelody) {
        const double len = n.beats * kBeat;
        // Each note fades to silence at its own end, so the joins don't click. The fade-out is
        // 0.12 s, and a third of the note would apply only to notes shorter than 0.36 s.
        melody.push_back({"synth", num(len), "pluck", num(hz(n.midi)), "fade", "q", "0.005", num(len),
                          num(std::min(0.12, len / 3))});
    }
    // Root 48 gives about 130.8 Hz, then 55, a fifth above, gives about 196 Hz.
    for (int root : kChordRoots)
        for (int step : {0, 7})
            bass.push_back({"synth", num(2 * kBeat), "sine", num(hz(root + step)), "fade", "h", "0.02", num(2 * kBeat),
                            "0.5"});
    // The pad holds each bar's major triad softly (every chord of the tune is major).
    for (int root : kChordRoots)
        pad.push_back({"synth", num(4 * kBeat), "triangle", num(hz(root + 12)), "triangle", num(hz(root + 16)),
                       "triangle", num(hz(root + 19)), "fade", "h", "0.4", num(4 * kBeat), "0.8"});
    const std::string mel = tmp + "/melody.wav", bas = tmp + "/bass.wav", pads = tmp + "/pad.wav";
    if (!renderLine(tmp, "m", melody, mel, 1) || !renderLine(tmp, "b", bass, bas, 1) ||
        !renderLine(tmp, "p", pad, pads, 3))
        return false;
    // Mix, soften with a little room, and leave 2 s of tail to wrap onto the start.
    const std::string mix = tmp + "/music.wav";
    // The -v factors set the balance of melody, bass and pad. The pad effect comes before the
    // reverb, so the echo has two seconds of silence to ring into. With a stereo depth of 100 the
    // reverb makes two channels from one, and "remix -" folds them back to mono.
    if (!run({"sox", "-R", "-D", "-m", "-v", "0.3", mel, "-v", "0.18", bas, "-v", "0.06", pads, mix, "pad", "0", "2",
              "reverb", "35", "50", "60", "100", "0", "0", "remix", "-", "lowpass", "6000"}))
        return false;
    // The mix is 34 s long; d.seconds says where the tune ends and the tail begins.
    return levelAndEncode(mix, out, d, d.seconds);
}

}  // namespace

const std::vector<SoundDef>& soundDefs() {
    // Filled on the first call and kept until the program ends, so the reference and the rows stay
    // valid for callers.
    static const std::vector<SoundDef> defs(std::begin(kSounds), std::end(kSounds));
    return defs;
}

std::string spokenWords(const SoundDef& d) {
    // Null and empty words both mean that the text comes from the file name.
    if (d.words && *d.words) return d.words;
    std::string s = stem(d.file);
    // "Hair band_2" says "Hair band": a numbered variant says the same words.
    const size_t us = s.rfind('_');
    // Cuts only if at least one digit, and nothing but digits, follows the last underscore.
    if (us != std::string::npos && us + 1 < s.size() && s.find_first_not_of("0123456789", us + 1) == std::string::npos)
        s.resize(us);
    // Separators that are left become spaces, so that the voice reads separate words.
    for (char& c : s)
        if (c == '_' || c == '-') c = ' ';
    return s;
}

bool makeSounds(const std::string& outDir, const std::string& tmpDir, const std::string& only) {
    bool ok = true;
    for (const SoundDef& d : soundDefs()) {
        // The name must match the row's file name exactly, extension included. A name that isn't
        // in the table makes nothing and still returns true.
        if (!only.empty() && only != d.file) continue;
        const std::string out = outDir + "/" + d.file;
        bool made = false;
        switch (d.kind) {
        case SoundKind::Voice: made = makeVoice(d, tmpDir, out); break;
        case SoundKind::Effect:
        case SoundKind::Loop: made = makeEffect(d, tmpDir, out); break;
        case SoundKind::Music: made = makeMusic(d, tmpDir, out); break;
        }
        if (!made) std::fprintf(stderr, "tbgen: could not make %s\n", d.file);
        // The row has already been made at this point, so an earlier failure changes the result
        // but doesn't stop later sounds.
        ok = ok && made;
    }
    return ok;
}

}  // namespace gen
