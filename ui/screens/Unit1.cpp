/*
 * Lays out the title screen and its two ways on: registration, or closing the window. Form2 is
 * reached through program_ only at the click, so it may be created after this form, as CreateForms
 * does.
 */
#include "ui/screens/Unit1.h"

#include "ui/screens/Erudion.h"
#include "ui/screens/Layout.h"
#include "ui/screens/Unit2.h"

namespace erudion {

using namespace layout;

TForm1::TForm1(vcl::TApplication& application, Erudion& program)
    : vcl::TForm(application, "Form1"), program_(program) {
    SetCaption("Эрудион 2012");
    SetClientSize(854, 588);
    SetBorderIcons({});
    SetFont(kWindowFont);

    Button1 = Place(Add<vcl::TButton>("Button1"), 216, 529, 150, 33, 0, kButton);
    Button1->SetCaption("Регистрация");
    Button1->OnClick = Handler(this, &TForm1::Button1Click);

    Button2 = Place(Add<vcl::TButton>("Button2"), 496, 529, 150, 33, 1, kButton);
    Button2->SetCaption("Выход");
    Button2->OnClick = Handler(this, &TForm1::Button2Click);

    Image1 = Place(Add<vcl::TImage>("Image1"), 80, 56, 689, 457);
    Image1->SetPicture("title.jpg");

    Label1 = Place(Add<vcl::TLabel>("Label1"), 304, 8, 208, 33, -1, kTitleHeading);
    Label1->SetAlignment(vcl::TAlignment::Center);
    Label1->SetCaption("Эрудион 2012");
}

void TForm1::Button1Click(vcl::TObject*) {
    Hide();
    // The constructor of Form2 leaves its class list empty; it gets "1" to "11" here, before the
    // screen appears.
    for (int n = 1; n <= 11; ++n) program_.Form2->ComboBox1->AddItem(std::to_string(n));
    program_.Form2->Show();
}

void TForm1::Button2Click(vcl::TObject*) { Close(); }

}  // namespace erudion
