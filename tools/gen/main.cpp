// tbgen: makes the game's resource pack. Run through tools/generate.sh, which builds it first.
//   tbgen [--resources DIR] [--docs DIR] [--tmp DIR] [--only FILE] [images|particles|sounds|docs|all|trims]...
// `trims` adds the trim record to the pack's RGBA images that lack one, without redrawing them.
#include "Catalog.h"
#include "Docs.h"
#include "Particles.h"
#include "Png.h"
#include "Sounds.h"

#include <cairo.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace {

struct Options {
    std::string resources = "Resources";
    std::string docs = "tools";
    std::string tmp = "tools/out/tmp";
    // A file name that narrows a run to one output; empty means no filter.
    std::string only;
    std::set<std::string> targets;
};

// Joins the image lists in a fixed order, front images first and particle textures last. The
// result feeds the drawing, the docs and the trim pass.
std::vector<gen::ImageSpec> allImages() {
    std::vector<gen::ImageSpec> all = gen::frontImages();
    for (auto* part : {gen::wardrobeImages, gen::salonImages, gen::spaImages, gen::particleTextures}) {
        std::vector<gen::ImageSpec> more = part();
        all.insert(all.end(), more.begin(), more.end());
    }
    return all;
}

// Two rows writing the same file would silently overwrite each other: refuse.
bool namesAreUnique(const std::vector<gen::ImageSpec>& images) {
    // One set covers images, particle files and sounds, so a name shared between two kinds is
    // caught as well as a repeat within one.
    std::set<std::string> seen;
    for (const auto& s : images)
        if (!seen.insert(s.name).second) {
            std::fprintf(stderr, "tbgen: %s is listed twice\n", s.name.c_str());
            return false;
        }
    for (const auto& d : gen::particleDefs())
        if (!seen.insert(d.file).second) return false;
    for (const auto& d : gen::soundDefs())
        if (!seen.insert(d.file).second) {
            std::fprintf(stderr, "tbgen: %s is listed twice\n", d.file);
            return false;
        }
    return true;
}

bool renderImage(const gen::ImageSpec& s, const std::string& dir) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, s.w, s.h);
    cairo_t* cr = cairo_create(surface);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_GOOD);
    gen::Pen pen{cr, 1.0};
    s.draw(pen, s.w, s.h);
    // A cairo context keeps its first error, so one check after drawing covers every call made by
    // draw. The PNG is written only if that check passes.
    const bool ok = cairo_status(cr) == CAIRO_STATUS_SUCCESS && gen::writePng(surface, dir + "/" + s.name);
    if (!ok) std::fprintf(stderr, "tbgen: could not draw %s\n", s.name.c_str());
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return ok;
}

// Writes one text file per particle definition, skipping those that do not match the filter. A
// failed file does not stop the rest, and a filter that matches nothing still returns true.
bool writeParticles(const std::string& dir, const std::string& only) {
    bool ok = true;
    for (const gen::ParticleDef& d : gen::particleDefs()) {
        if (!only.empty() && only != d.file) continue;
        std::ofstream f(dir + "/" + d.file, std::ios::binary);
        f << gen::plistText(d);
        // The stream tests false if either the open or the write failed.
        ok = ok && static_cast<bool>(f);
    }
    return ok;
}

}  // namespace

// Parses the arguments, checks the names, then runs the chosen targets in a fixed order whatever
// their order on the command line. Exits with 2 for an unknown argument, 1 if a step failed and 0
// otherwise.
int main(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Advances i past the value so that the loop does not take it for a target. An option that
        // comes last, with no value, keeps its default.
        auto value = [&](std::string& into) {
            if (i + 1 < argc) into = argv[++i];
        };
        if (a == "--resources")
            value(o.resources);
        else if (a == "--docs")
            value(o.docs);
        else if (a == "--tmp")
            value(o.tmp);
        else if (a == "--only")
            value(o.only);
        else if (a == "images" || a == "particles" || a == "sounds" || a == "docs" || a == "all" || a == "trims")
            o.targets.insert(a);
        else {
            std::fprintf(stderr, "usage: tbgen [--resources DIR] [--docs DIR] [--tmp DIR] [--only FILE] "
                                 "[images|particles|sounds|docs|all|trims]...\n");
            return 2;
        }
    }
    // The assignment replaces the whole set, so trims runs only when it is named and all is not.
    if (o.targets.empty() || o.targets.count("all")) o.targets = {"images", "particles", "sounds", "docs"};
    const std::vector<gen::ImageSpec> images = allImages();
    // Checked before any target runs, so a clash leaves the existing files untouched.
    if (!namesAreUnique(images)) return 1;
    // In the steps below the call stands to the left of && ok, so it still runs after an earlier
    // failure.
    bool ok = true;
    if (o.targets.count("images"))
        for (const auto& s : images)
            if (o.only.empty() || o.only == s.name) ok = renderImage(s, o.resources) && ok;
    if (o.targets.count("particles")) ok = writeParticles(o.resources, o.only) && ok;
    if (o.targets.count("sounds")) ok = gen::makeSounds(o.resources, o.tmp, o.only) && ok;
    // Takes the full image list; the --only filter does not apply here.
    if (o.targets.count("docs")) ok = gen::writeDocs(o.docs, images) && ok;
    if (o.targets.count("trims")) {
        std::size_t added = 0;
        for (const auto& s : images) {
            if (!o.only.empty() && o.only != s.name) continue;
            // Reset for each image so that the count takes in only files that gained a record.
            bool changed = false;
            ok = gen::addTrimRecord(o.resources + "/" + s.name, changed) && ok;
            added += changed ? 1 : 0;
        }
        std::printf("tbgen: trim records added to %zu images\n", added);
    }
    return ok ? 0 : 1;
}
