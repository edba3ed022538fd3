// Renders the generator's tables as Markdown: the full list of resources (tools/images.md)
// and the wardrobe layout section inside tools/README.md.
#pragma once

#include "Catalog.h"

#include <string>
#include <vector>

namespace gen {

// Writes docsDir/images.md and refreshes the generated section of docsDir/README.md.
bool writeDocs(const std::string& docsDir, const std::vector<ImageSpec>& images);

}  // namespace gen
