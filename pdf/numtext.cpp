#include "pdf/numtext.h"

#include <cmath>
#include <cstring>

#include "pdf/fixedpoint.h"
#include "pdf/matherror.h"
#include "pdf/x87.h"

namespace tarvelin {

std::string fixedtext(long double v)
{
    const tarvelin::extendedprecision precision;
    char buf[numbertextroom];
    return std::string(buf, fixedchars(buf, v));
}

std::string coordtext(long double v)
{
    const tarvelin::extendedprecision precision;
    char buf[numbertextroom];
    return std::string(buf, coordchars(buf, v));
}

void numtextdetail::refusescientific(const char* out, const char* end)
{
    if (std::memchr(out, 'E', static_cast<std::size_t>(end - out)) != nullptr) {
        throw EOverflow();
    }
}

std::string pdffixedtext(long double v)
{
    const tarvelin::extendedprecision precision;
    char buf[numbertextroom];
    return std::string(buf, pdffixedchars(buf, v));
}

std::string pdfcoordtext(long double v)
{
    const tarvelin::extendedprecision precision;
    char buf[numbertextroom];
    return std::string(buf, pdfcoordchars(buf, v));
}

}  // namespace tarvelin
