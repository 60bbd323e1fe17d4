// The graybox scene as JSON: the generated tree with each node's name, local position and components, every
// marker and world piece with its whole state, and the build's readiness counts.
#pragma once

#include <string>

#include "base/json/writer.h"
#include "engine/scene/node.h"
#include "tools/graybox/readiness_counts.h"

namespace vuldo::VuldoGrayboxSceneReport {

// Writes the node and its subtree as one object.
void WriteNode(json::Writer& writer, const engine::Node& node);
// {"Counts": ..., "Root": ...}, indented, ending in a line feed; the root may be null.
std::string Write(const VuldoGrayboxReadinessCounts& counts, const engine::Node* root);

}  // namespace vuldo::VuldoGrayboxSceneReport
