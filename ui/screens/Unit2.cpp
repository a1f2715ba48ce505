#include "ui/screens/Unit2.h"

#include "core/quiz/Texts.h"
#include "sys/IoError.h"
#include "ui/screens/Erudion.h"
#include "ui/screens/ExtraTimeForm.h"
#include "ui/screens/Layout.h"

namespace erudion {

using namespace layout;

TForm2::TForm2(vcl::TApplication& application, Erudion& program)
    : vcl::TForm(application, "Form2"), program_(program) {
    SetCaption("Регистрация участника (команды)");
    SetClientSize(436, 159);
    SetBorderIcons({.SystemMenu = false, .Minimize = true, .Maximize = true});
    SetFont(kWindowFont);

    Label1 = Place(Add<vcl::TLabel>("Label1"), 16, 8, 271, 13);
    Label1->SetCaption("Фамилия Имя (несколько участников через запятую)");
    Edit1 = Place(Add<vcl::TEdit>("Edit1"), 16, 27, 401, 21, 0);
    Label2 = Place(Add<vcl::TLabel>("Label2"), 16, 54, 29, 13);
    Label2->SetCaption("Класс");
    Edit2 = Place(Add<vcl::TEdit>("Edit2"), 128, 73, 121, 21, 1);
    ComboBox1 = Place(Add<vcl::TComboBox>("ComboBox1"), 16, 73, 66, 21, 2);
    Label3 = Place(Add<vcl::TLabel>("Label3"), 128, 54, 68, 13);
    Label3->SetCaption("Номер школы");

    Button1 = Place(Add<vcl::TButton>("Button1"), 112, 112, 100, 25, 3);
    Button1->SetCaption("Пройти эрудион");
    Button1->OnClick = Handler(this, &TForm2::Button1Click);
    Button2 = Place(Add<vcl::TButton>("Button2"), 240, 112, 100, 25, 4);
    Button2->SetCaption("Выход");
    Button2->OnClick = Handler(this, &TForm2::Button2Click);

    if (!program.RiddleSetName().empty()) {
        // As wide as the names' box; a longer name is cut at the box's end.
        Label4 = Place(Add<vcl::TLabel>("Label4"), 16, 97, 401, 13);
        Label4->SetAutoSize(false);
        // The set's answer rules after its name: what the pupils may type differently.
        std::string caption = "Набор загадок: " + program.RiddleSetName();
        if (const AnswerRules& rules = program.Answers.Rules(); rules.Any())
            caption += " (" + AnswerRulesText(rules) + ")";
        Label4->SetCaption(caption);
    }
    Label5 = Place(Add<vcl::TLabel>("Label5"), 16, Label4 ? 141 : 97, 0, 13);

    AddShortcut({11}, [this](vcl::TObject*) {
        if (!program_.HourOver()) program_.FormExtraTime->Open();
    });
}

void TForm2::ShowExtraTime(int minutes) {
    Label5->SetCaption("Дополнительное время: +" + std::to_string(minutes) + " мин");
}

Registration TForm2::Typed() const { return {Edit1->Text(), ComboBox1->Text(), Edit2->Text()}; }

void TForm2::Button1Click(vcl::TObject*) {
    // After the hour the run cannot begin: its line is the one of the moment the hour struck.
    if (program_.HourOver()) return;
    // A riddle set's pictures are decoded after the title screen: the run begins only once
    // they all have (a damaged one ends the program here, before anything is written).
    if (!program_.AwaitSetPictures()) return;
    // A school number that cannot name the results file is refused with the report a save
    // gives, while this screen is still there to correct it. Nothing is written.
    if (int failure = program_.Session.Start(Typed())) throw IoFailure(failure);
    program_.FormExtraTime->Hide();
    Hide();
    program_.ShowClock(program_.Session.Clock());
    program_.Form3->Show();
}

void TForm2::Button2Click(vcl::TObject*) {
    if (!program_.HourOver()) program_.State.CurrentStage = std::string(kStageNotStarted);
    program_.Exit.FinishRun();
}

}  // namespace erudion
