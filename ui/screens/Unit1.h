#pragma once
// The title screen, the main window: the rules picture, "Регистрация" and "Выход".
#include "ui/vcl/Vcl.h"

namespace erudion {

class Erudion;

class TForm1 : public vcl::TForm {
  public:
    TForm1(vcl::TApplication& application, Erudion& program);

    vcl::TButton* Button1;
    vcl::TButton* Button2;
    vcl::TImage* Image1;
    vcl::TLabel* Label1;

    void Button1Click(vcl::TObject* sender);  // on to registration
    void Button2Click(vcl::TObject* sender);  // leave without a results line

  private:
    Erudion& program_;
};

}  // namespace erudion
