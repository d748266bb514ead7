#include "pdf/dialogs.h"

#include <iostream>

namespace tarvelin {

void StreamDialogs::information(const std::string& text)
{
    std::cout << text << '\n' << std::flush;
}

Answer StreamDialogs::question(const std::string& /*text*/)
{
    return Answer::no;
}

void StreamDialogs::error(const std::string& text)
{
    std::cerr << text << '\n' << std::flush;
}

void StreamDialogs::opendocument(const std::string& /*path*/) {}

UserDialogs& defaultdialogs()
{
    static StreamDialogs streamdialogs;
    return streamdialogs;
}

}  // namespace tarvelin
