#pragma once
// The registration screen: names, class and school number, "Пройти эрудион" and "Выход".
// The results line takes the boxes as they stand; only the school number is checked, at the
// start of the run: it must name the results file (CheckSchoolNumber), as every save needs.
// With a riddle set of the teacher's own, its name shows below the boxes.
#include "ui/vcl/Vcl.h"

namespace erudion {

class Erudion;

class TForm2 : public vcl::TForm {
  public:
    TForm2(vcl::TApplication& application, Erudion& program);

    vcl::TLabel* Label1;
    vcl::TEdit* Edit1;  // names
    vcl::TLabel* Label2;
    vcl::TEdit* Edit2;          // school number
    vcl::TComboBox* ComboBox1;  // class
    vcl::TLabel* Label3;
    vcl::TButton* Button1;
    vcl::TButton* Button2;
    // The riddle set's name below the boxes, so that the pupils and the organiser see which set
    // is in play; none with the built-in set.
    vcl::TLabel* Label4 = nullptr;

    void Button1Click(vcl::TObject* sender);  // start the run at stage 1
    void Button2Click(vcl::TObject* sender);  // leave with the not-started line

  private:
    Erudion& program_;
};

}  // namespace erudion
