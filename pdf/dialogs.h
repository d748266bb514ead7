// How the page writer talks to the user when it saves: the window, the
// command-line tool and the tests each supply their own.
#pragma once

#include <string>

namespace tarvelin {

enum class Answer { yes, no, cancel };

class UserDialogs {
public:
    virtual ~UserDialogs() = default;
    // A plain message with one OK button.
    virtual void information(const std::string& text) = 0;
    // A question with the buttons Yes, No and Cancel.
    virtual Answer question(const std::string& text) = 0;
    // An error message with one OK button.
    virtual void error(const std::string& text) = 0;
    // Open a saved document in the desktop's viewer for its type.
    virtual void opendocument(const std::string& path) = 0;
};

// Writes information to standard output and errors to standard error,
// answers No and opens nothing: for programs without a front end of their own.
class StreamDialogs : public UserDialogs {
public:
    void information(const std::string& text) override;
    Answer question(const std::string& text) override;
    void error(const std::string& text) override;
    void opendocument(const std::string& path) override;
};

// The dialogs a writer uses when it is given none: stream dialogs.
UserDialogs& defaultdialogs();

}  // namespace tarvelin
