#include "testutil.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace testutil {

tempdir::tempdir()
{
    std::string pattern = (fs::temp_directory_path() / "tarvelin-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("mkdtemp failed");
    }
    dir = pattern;
}

tempdir::~tempdir()
{
    std::error_code ec;
    // A test may have made a folder read-only; give write access back first.
    for (const auto& e : fs::recursive_directory_iterator(dir, ec)) {
        if (e.is_directory(ec)) {
            fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ec);
        }
    }
    fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(dir, ec);
}

std::vector<std::string> tempdir::entries() const
{
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) {
        names.push_back(e.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

commandresult run(const std::string& command)
{
    commandresult result;
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) {
        return result;
    }
    char buf[4096];
    std::size_t n = 0;
    while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) {
        result.output.append(buf, n);
    }
    const int status = ::pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

std::string shellquote(const std::string& s)
{
    std::string out = "'";
    for (const char c : s) {
        if (c == '\'') {
            out += "'\\''";
        } else {
            out += c;
        }
    }
    return out + "'";
}

std::string readfile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot read " + path);
    }
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void writefile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out << bytes;
    if (!out) {
        throw std::runtime_error("cannot write " + path);
    }
}

std::vector<std::string> splitlines(const std::string& document)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < document.size()) {
        const std::size_t end = document.find("\r\n", start);
        if (end == std::string::npos) {
            lines.push_back(document.substr(start));
            break;
        }
        lines.push_back(document.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

std::vector<std::string> contentlines(const std::string& document)
{
    const auto all = splitlines(document);
    const auto begin = std::find(all.begin(), all.end(), "stream");
    const auto end = std::find(all.begin(), all.end(), "endstream");
    if (begin == all.end() || end == all.end() || end < begin) {
        return {};
    }
    return {begin + 1, end};
}

std::size_t count(const std::vector<std::string>& lines, const std::string& line)
{
    return static_cast<std::size_t>(std::count(lines.begin(), lines.end(), line));
}

std::size_t countending(const std::vector<std::string>& lines, const std::string& suffix)
{
    return static_cast<std::size_t>(
        std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
            return l.size() >= suffix.size() &&
                   l.compare(l.size() - suffix.size(), suffix.size(), suffix) == 0;
        }));
}

std::string qpdfproblems(const std::string& path)
{
    const commandresult r = run("qpdf --check " + shellquote(path));
    if (r.status == 0 &&
        r.output.find("No syntax or stream encoding errors found") != std::string::npos) {
        return "";
    }
    return "qpdf exit " + std::to_string(r.status) + ": " + r.output;
}

grayimage render(const std::string& pdfpath, int dpi)
{
    tempdir out;
    const std::string prefix = out.file("page");
    const commandresult r =
        run("pdftoppm -gray -aa no -aaVector no -singlefile -r " + std::to_string(dpi) + " " +
            shellquote(pdfpath) + " " + shellquote(prefix));
    if (r.status != 0) {
        throw std::runtime_error("pdftoppm failed: " + r.output);
    }
    const std::string data = readfile(prefix + ".pgm");
    std::istringstream in(data);
    std::string magic;
    int maxval = 0;
    grayimage image;
    in >> magic >> image.width >> image.height >> maxval;
    in.get();
    if (magic != "P5" || maxval != 255) {
        throw std::runtime_error("unexpected image format " + magic);
    }
    const auto size =
        static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height);
    image.pixels.resize(size);
    in.read(reinterpret_cast<char*>(image.pixels.data()), static_cast<std::streamsize>(size));
    return image;
}

namespace {

template <typename Pixel>
std::vector<darkrun> darkruns(int length, Pixel pixel, int threshold)
{
    std::vector<darkrun> runs;
    int start = -1;
    for (int i = 0; i <= length; ++i) {
        const bool dark = i < length && pixel(i) < threshold;
        if (dark && start < 0) {
            start = i;
        } else if (!dark && start >= 0) {
            runs.push_back({(start + i - 1) / 2.0, i - start});
            start = -1;
        }
    }
    return runs;
}

}  // namespace

std::vector<darkrun> darkrunsinrow(const grayimage& image, int y, int threshold)
{
    return darkruns(
        image.width, [&](int x) { return image.at(x, y); }, threshold);
}

std::vector<darkrun> darkrunsincolumn(const grayimage& image, int x, int threshold)
{
    return darkruns(
        image.height, [&](int y) { return image.at(x, y); }, threshold);
}

fixeddate::fixeddate(const char* epoch)
{
    if (const char* v = std::getenv("SOURCE_DATE_EPOCH"); v != nullptr) {
        old = v;
        had = true;
    }
    ::setenv("SOURCE_DATE_EPOCH", epoch, 1);
}

fixeddate::~fixeddate()
{
    if (had) {
        ::setenv("SOURCE_DATE_EPOCH", old.c_str(), 1);
    } else {
        ::unsetenv("SOURCE_DATE_EPOCH");
    }
}

}  // namespace testutil
