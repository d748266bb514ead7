// The save's fuzz program: turns arbitrary bytes into a small tree of
// folders, files and symbolic links in a private scratch folder, a target
// name and a document, saves it, and checks what the save did to the tree.
// Shared by the libFuzzer target and by the corpus replay of the ordinary build.
#pragma once

#include <cstddef>
#include <cstdint>

// Runs one input. Either the save reports success, the file the name leads
// to holds exactly the document and nothing else in the scratch folder
// changed; or it reports the failure text with a reason and the scratch
// folder is exactly as before. Nothing beside the scratch folder ever
// changes. A broken promise prints what happened and aborts the process.
void runsaveprogram(const std::uint8_t* data, std::size_t size);
