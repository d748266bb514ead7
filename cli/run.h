// tarvelin-cli's work, apart from main, so that tests can run it in-process.
#pragma once

#include <functional>
#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

// Opens one saved file; returns false when the viewer could not be started.
using documentopener = std::function<bool(const std::string& path)>;

// Exit status: 0 all saved, 1 a save failed (the others are still made) or
// standard output could not be written, 2 a usage error (nothing written).
// A target of "-", or one that is the same file as out's descriptor (see
// descriptorbuf), gets the document on out; every message then goes to err.
int runcli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
           const documentopener& opener);

// Unbuffered output to a file descriptor that remembers why its first
// failed write failed, so that the tool can say so.
class descriptorbuf : public std::streambuf {
public:
    explicit descriptorbuf(int descriptor) : fd(descriptor) {}
    [[nodiscard]] int descriptor() const { return fd; }
    // errno of the first failed write; 0 while none failed.
    [[nodiscard]] int failure() const { return error; }

protected:
    std::streamsize xsputn(const char* s, std::streamsize n) override;
    int_type overflow(int_type c) override;

private:
    int fd;
    int error = 0;
};
