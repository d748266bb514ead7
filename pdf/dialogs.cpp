#include "pdf/dialogs.h"

#include <iostream>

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

namespace {

StreamDialogs streamdialogs;
UserDialogs* current = &streamdialogs;

}  // namespace

UserDialogs& defaultdialogs()
{
    return *current;
}

void setdefaultdialogs(UserDialogs* dialogs)
{
    current = dialogs != nullptr ? dialogs : &streamdialogs;
}
