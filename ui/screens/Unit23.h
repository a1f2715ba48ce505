#pragma once
// The final screen: the congratulation picture, the time taken and "Выход". No timer: the time
// shown is the one recorded when stage 20 was passed.
#include "ui/vcl/Vcl.h"

namespace erudion {

class Erudion;

class TForm23 : public vcl::TForm {
  public:
    TForm23(vcl::TApplication& application, Erudion& program);

    vcl::TImage* Image1;
    vcl::TLabel* Label1;  // the time taken
    vcl::TLabel* Label2;
    vcl::TButton* Button2;

    void Button2Click(vcl::TObject* sender);

  private:
    Erudion& program_;
};

}  // namespace erudion
