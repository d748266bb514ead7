// tarvelin-cli's work, apart from main, so that tests can run it in-process.
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

// Opens one saved file; returns false when the viewer could not be started.
using documentopener = std::function<bool(const std::string& path)>;

// Exit status: 0 all saved, 1 a save failed (the others are still made),
// 2 a usage error (nothing written).
int runcli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
           const documentopener& opener);
