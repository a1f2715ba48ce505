#pragma once
// «Дополнительное время»: the organiser gives a team more than the hour, before its run starts.
// Opened from the registration screen by Ctrl+Shift+F11. The minutes (1 to kMaxExtraMinutes) and
// the organiser's key (the master answer) in a masked box, checked as «Прерванный забег» checks
// it (OrganiserKey.h); «Принять» (the default button) and «Отмена». Minutes that are not a whole
// number from 1 to 90 are refused before the key is looked at, so a mistyped number costs no
// wrong key. Accepted, the run's limit is the hour and the minutes (RunSession::SetExtraMinutes)
// and the registration screen says so; the window goes. A later acceptance before the start
// replaces the minutes. Its close box is «Отмена».
#include <optional>
#include <string>
#include <string_view>

#include "ui/vcl/Vcl.h"

namespace erudion {

class Erudion;

inline constexpr std::string_view kExtraMinutesRefused = "Минуты: целое число от 1 до 90.";

// The minutes as typed: a whole number from 1 to kMaxExtraMinutes in two decimal digits at
// most; nothing for anything else.
std::optional<int> ExtraMinutesTyped(std::string_view text);

class TExtraTimeForm : public vcl::TForm {
  public:
    TExtraTimeForm(vcl::TApplication& application, Erudion& program);

    vcl::TLabel* Label1;    // "Минуты (от 1 до 90):"
    vcl::TEdit* Edit1;      // the minutes
    vcl::TLabel* Label2;    // "Ключ организатора:"
    vcl::TEdit* Edit2;      // the key
    vcl::TLabel* Label3;    // what went wrong
    vcl::TButton* Button1;  // «Принять»
    vcl::TButton* Button2;  // «Отмена»

    // Shows the window with both boxes empty (and the wait, if a check waits).
    void Open();

    void Button1Click(vcl::TObject* sender);  // the minutes and the key checked, and taken
    void Button2Click(vcl::TObject* sender);  // the window goes, nothing changed
    void Timer1Timer(vcl::TObject* sender);   // a second of the wait after a wrong key

  private:
    Erudion& program_;
    vcl::TTimer* Timer1;  // runs only while a check this window began waits
};

}  // namespace erudion
