#pragma once
// The one way the layers below the front ends talk to the user. The wizard
// implements it with message boxes; rendo-export and the tests with stderr
// or scripted answers.

#include <string>
#include <string_view>
#include <vector>

namespace rendo::db {

enum class MsgIcon { None, Information, Warning, Error, Question };
// Yes: a single "Yes" button, which some failure messages carry instead of OK.
// YesNoDefaultNo: a question whose safe answer is No, so that a reflexive
// Enter does not take the risky way.
enum class MsgButtons { Ok, Yes, OkCancel, YesNo, YesNoCancel, YesNoDefaultNo };
enum class MsgAnswer { Ok, Cancel, Yes, No };

class IMessageService {
public:
    virtual ~IMessageService() = default;
    // `text` uses "\r" as its line break. A second block (`detail`) is shown
    // below it when not empty (the database error reports use it).
    virtual MsgAnswer Show(std::string_view text, MsgIcon icon, MsgButtons buttons, std::string_view detail = {}) = 0;
    // The list message box: a heading, the red main text ("\r" breaks) and
    // the lines below it, with a single OK. By default it goes through Show
    // as a warning whose detail block is the heading followed by the lines.
    virtual void ShowList(std::string_view heading, std::string_view text, const std::vector<std::string>& lines);
};

// The process-wide service; start-up installs the front end's one. Until
// then messages go to stderr and questions get their negative answer.
// While a TThreadMessages lives on a thread, that thread's messages go to
// its service instead (a worker of a group run keeps each dataset's
// messages to print them after the dataset's line, app/GroupExport.h).
IMessageService& Messages();
void SetMessageService(IMessageService* service);  // nullptr restores the default

class TThreadMessages {
public:
    explicit TThreadMessages(IMessageService& service);
    ~TThreadMessages();
    TThreadMessages(const TThreadMessages&) = delete;
    TThreadMessages& operator=(const TThreadMessages&) = delete;

private:
    IMessageService* previous_;
};

// The default service's stderr form of a message, appended to `out`, and
// the answer it gives (questions get the answer that changes nothing).
MsgAnswer StderrForm(std::string& out, std::string_view text, MsgIcon icon, MsgButtons buttons,
                     std::string_view detail);

}  // namespace rendo::db
