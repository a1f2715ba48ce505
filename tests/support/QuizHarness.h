#pragma once
// What the harnesses of the real-window tests (tests/qt, tests/ui/win32) share whatever their
// toolkit: a backend whose quit is only recorded, and screens looked up by name.
#include <string>
#include <vector>

#include "ui/vcl/Vcl.h"

namespace testsupport {

// A toolkit's backend, except that ending the program is only recorded: a real quit would also
// end every later event loop of this process (a later test's message box).
template <class Backend>
class QuitRecorded : public Backend {
  public:
    using Backend::Backend;
    void Quit() override { quitCalled = true; }
    bool quitCalled = false;
};

inline vcl::TForm* FormNamed(const vcl::TApplication& app, const std::string& name) {
    for (vcl::TForm* form : app.Forms())
        if (form->Name() == name) return form;
    return nullptr;
}

// Names of the screens whose windows `visible` says are showing, in the order of creation.
template <class Visible>
std::vector<std::string> ShowingForms(const vcl::TApplication& app, Visible visible) {
    std::vector<std::string> names;
    for (vcl::TForm* form : app.Forms())
        if (visible(*form)) names.push_back(form->Name());
    return names;
}

}  // namespace testsupport
