/*
 * Turns a Problem value into one line of Russian text and tells warnings from errors. ProblemText
 * builds the front of the line from the file and line number, then What picks the words by kind
 * and works `detail` or `answer` into them. What `detail` holds depends on the kind, so whoever
 * fills in a Problem and the case that prints it here must agree.
 */
#include "programs/riddles/Problem.h"

namespace erudion::riddles {

// HasErrors counts every kind not named here as an error, so a new kind blocks the set unless it
// is added here.
bool IsWarning(Problem::Kind kind) { return kind == Problem::Kind::SpacesAroundKeyword; }

namespace {

// The switch has no default, so a compiler that checks enum switches can point out a kind added
// without words. The empty string at the end is reached only by a value outside the enum.
std::string What(const Problem& p) {
    using Kind = Problem::Kind;
    switch (p.kind) {
        case Kind::NoFolder:
            return "нет такой папки";
        case Kind::NoKeywordFile:
            return "нет файла с ключевыми словами (20 строк: в каждой ключевое слово своего этапа)";
        case Kind::UnreadableFile:
            // The brackets appear only when there are words to put in them, so an empty detail
            // leaves no "()" behind.
            return "файл не читается" + (p.detail.empty() ? "" : " (" + p.detail + ")");
        case Kind::Utf16KeywordFile:
            return "файл записан в кодировке UTF-16 (\"Юникод\"); сохраните его в кодировке UTF-8 "
                   "или ANSI";
        case Kind::TooFewKeywords:
            return "ключевых слов " + p.detail + ", а этапов 20: нужна одна строка на этап";
        case Kind::TooManyKeywords:
            return "лишняя строка: ключевых слов должно быть ровно 20, по одному на строке";
        case Kind::EmptyKeyword:
            return "пустая строка вместо ключевого слова";
        case Kind::LineBreakInKeyword:
            return "в строке отдельный знак возврата каретки (CR): в ключевом слове не может быть "
                   "перевода строки";
        case Kind::ControlCharacter:
            return "в ключевом слове управляющий знак (табуляция или другой), его нельзя набрать "
                   "в поле ответа";
        case Kind::NotInCp1251:
            return "знак «" + p.detail +
                   "» не входит в кодировку Windows-1251: его не набрать в Эрудионе и не "
                   "записать в файл результатов";
        case Kind::SameKeyword:
            return "то же ключевое слово, что в строке " + p.detail +
                   " (строка повторена или слова сдвинулись?)";
        case Kind::EmptyAnswer:
            return "пустой вариант ответа рядом с « | »";
        case Kind::SameAnswerOnALine:
            return "вариант «" + p.answer + "» повторён в этой строке";
        case Kind::SameAnswerOnTwoStages:
            return "вариант «" + p.answer + "» уже есть в строке " + p.detail +
                   ": один ответ не может подходить к двум этапам";
        case Kind::SpacesAroundKeyword:
            // The word «предупреждение» is part of this text: ProblemText adds no mark of its own,
            // so it has to agree with IsWarning.
            return "предупреждение: пробел в начале или в конце ключевого слова «" + p.detail +
                   "»; ученик его не увидит, а без него ответ не пройдёт";
        case Kind::NoPicture:
            // A detail of "05" gives "05.jpg, 05.jpeg или 05.png".
            return "нет картинки этапа: " + p.detail + ".jpg, " + p.detail + ".jpeg или " +
                   p.detail + ".png";
        case Kind::TwoPictures:
            return "две картинки одного этапа: " + p.detail + "; оставьте одну";
        case Kind::NotAPicture:
            return "это не картинка JPEG или PNG" + (p.detail.empty() ? "" : " (" + p.detail + ")");
        case Kind::BrokenPicture:
            return "картинка не читается (" + p.detail + ")";
        case Kind::PictureTooLarge:
            // Here the detail opens the sentence, so it must read as a complaint by itself.
            return p.detail + " (Эрудион с таким набором не запустится)";
        case Kind::BadName:
            return "название набора " + p.detail;
        case Kind::OutputIsSource:
            return "набор нельзя записать в папку с исходными картинками и keywords.txt: "
                   "укажите другую папку";
        case Kind::OutputNotASet:
            return "папка не пуста и не набор загадок: укажите новую или пустую папку";
        case Kind::CannotWrite:
            return "не удалось записать" + (p.detail.empty() ? "" : " (" + p.detail + ")");
        case Kind::NoSet:
            return "нет набора загадок (нет файла riddles.txt)";
        case Kind::BadRiddlesText:
            // The detail is the whole message. ToolProblem has cut the file and line off it, since
            // ProblemText puts them in front again.
            return p.detail;
        case Kind::MissingSetPicture:
            return "нет картинки";
        case Kind::KeywordsInSet:
            return "файл с ключевыми словами лежит в папке набора: уберите его оттуда, ученики "
                   "видят эту папку (Эрудион с таким набором не запустится)";
        case Kind::TooLargeForASet:
            return "файл слишком велик для набора загадок (Эрудион с таким набором не "
                   "запустится)";
    }
    return {};
}

}  // namespace

std::string ProblemText(const Problem& problem) {
    std::string where = problem.file;
    if (problem.line > 0) where += ", строка " + std::to_string(problem.line);
    return where + ": " + What(problem);
}

}  // namespace erudion::riddles
