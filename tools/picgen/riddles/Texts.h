/*
 * Holds the fixed wording that is drawn into the pictures, mostly as a task paired with a rule for
 * the form of the answer. The rules pin down case, spacing and order so that one solution has one
 * spelling. Long texts are split into adjacent literals which the compiler joins, so the space at
 * the end of a piece is what keeps two words apart. Some texts repeat numbers held in the data
 * headers and have to be changed along with them.
 */
#pragma once
// The texts of the pictures whose riddles are given in words: what each asks and how the answer
// is to be written. (The riddles built on data keep their texts next to their data.)
#include <array>
#include <string_view>

namespace erudion::riddles {

// Title picture.
inline constexpr std::string_view kTitleGreeting = "Дорогие участники!";
// DrawTitle sets each entry as its own paragraph. The third entry is two joined literals, with no
// comma between them. Dropping a comma elsewhere would merge two rules and leave an empty last
// entry, without a compile error.
inline constexpr std::array<std::string_view, 5> kTitleRules{{
    "Вам предстоит пройти 20 этапов Эрудиона.",
    "Побеждает тот, кто затратит на выполнение заданий меньше всего времени.",
    "Решив задание этапа, вы получите ключевое слово. Введите его в поле "
    "«Ключевое слово» и нажмите кнопку «Далее».",
    "Если ключевое слово введено неверно, вы не перейдёте к следующему этапу.",
    "Важна каждая буква, цифра, запятая и пробел: пишите ответ точно так, как просит задание.",
}};
inline constexpr std::string_view kTitleReady = "ВЫ ГОТОВЫ?";
inline constexpr std::string_view kTitleLuck = "УДАЧИ!";

// Final picture.
inline constexpr std::string_view kFinalLine = "Поздравляем! Вы прошли все этапы Эрудиона!";

// Stage 1: rebus.
inline constexpr std::string_view kRebusTask = "Разгадайте ребус.";
inline constexpr std::string_view kRebusRule =
    "Ответ: два слова — вид компьютерных программ. Пишите строчными буквами, "
    "между словами один пробел.";
inline constexpr std::string_view kRebusWord1Letters = "ЧЕСКИЙ";
inline constexpr std::string_view kRebusWord2Letters = "ДАК";

// Stage 2: flowers (data in Binary.h).
inline constexpr std::string_view kFlowersTask =
    "На листьях волшебных цветов появляются цифры: так цветы хранят свой возраст в днях. "
    "Сколько дней растёт третий цветок?";
inline constexpr std::string_view kFlowersHint = "Подсказка: вспомните о системах счисления.";
// The leaves show binary digits, so the rule has to ask for decimal: 101110 is 32 + 8 + 4 + 2,
// giving 46.
inline constexpr std::string_view kFlowersRule =
    "Ответ: число дней, записанное обычными (десятичными) цифрами.";

// Stage 3: trick question.
inline constexpr std::string_view kTrickQuestion =
    "В каждой квартире стоит большой белый шкаф. Его включают в розетку, но он ничего не "
    "показывает и не играет. Внутри у него всегда прохладно, однако молоко в нём не "
    "замерзает. Стоит открыть дверцу — внутри загорается свет. А вот гаснет ли свет, "
    "когда дверцу закрывают, не видел никто!\n\nЧто это за шкаф?";
// The letter count must fit the answer: «холодильник» has 11 letters.
inline constexpr std::string_view kTrickRule = "Ответ: одно слово из 11 букв, строчными буквами.";

// Stage 4: geography.
inline constexpr std::string_view kGeographyQuestion =
    "Это островное государство лежит в Индийском океане, в Мозамбикском проливе, "
    "между Африкой и Мадагаскаром. Его столица — город Морони. На флаге — белый полумесяц "
    "и четыре звезды, по числу главных островов. Как называется это государство?";
// The capital and the strait lead to «Коморские острова»; giving the second word away settles
// which form of the country's name is wanted.
inline constexpr std::string_view kGeographyRule =
    "Ответ: два слова, второе из них — «острова». Первое слово пишите с заглавной буквы, "
    "второе — со строчной, между ними один пробел.";

// Stage 7: menus of an office program.
inline constexpr std::string_view kMenusTask =
    "Все эти кнопки, меню и галереи текстового редактора находятся на одной вкладке (в старых "
    "версиях — в одном пункте меню), название которой скрыто знаком «?». Как она называется?";
inline constexpr std::string_view kMenusRule =
    "Ответ: одно слово — существительное в именительном падеже, строчными буквами.";

// Stage 14: drawing program.
inline constexpr std::string_view kToolsTask =
    "Какими инструментами графического редактора нарисован рисунок, если не считать яблок? "
    "Каждая часть нарисована своим инструментом; кистью и карандашом рисовали только яблоки. "
    "Цвет берут с палитры, а фигуры рисуются только контуром.";
// A set of numbers could be listed in many ways, so the order is prescribed. Tools 3, 12 and 7,
// for instance, would be written 12,7,3.
inline constexpr std::string_view kToolsRule =
    "Ответ: номера всех семи инструментов в порядке убывания, через запятую, без пробелов.";

// Stage 15: strips.
inline constexpr std::string_view kStripsTask =
    "Фотографию разрезали на 13 полосок и перемешали. В каком порядке слева направо надо "
    "сложить полоски, чтобы получилась целая фотография?";
// The answer is kStripLabels read in scene order and run together: 12, 6, 5, 9 and so on begin
// 12659. The 13 in the task is plain text and has to agree with kStripCount.
inline constexpr std::string_view kStripsRule =
    "Ответ: номера полосок слева направо подряд, без пробелов и запятых.";

// Stage 18: two devices.
inline constexpr std::string_view kDevicesTask =
    "Два устройства одного вида. Что это за устройство?";
// Two devices are drawn, so the rule has to say that the singular is wanted.
inline constexpr std::string_view kDevicesRule =
    "Ответ: одно слово — название устройства в единственном числе, строчными буквами.";

// Stage 20: statements and a compound sentence.
inline constexpr std::array<std::string_view, 4> kStatements{{
    "A — «Идёт дождь».",
    "B — «У Пети есть зонт».",
    "C — «Петя сидит дома».",
    "D — «Петя надел сапоги».",
}};
// With the statements above this becomes notAorBandD->notC. The sentence names D before C, so the
// letters are not in alphabetical order. Rewording it or reordering kStatements changes the
// answer.
inline constexpr std::string_view kCompoundSentence =
    "«Если дождь не идёт или у Пети есть зонт и Петя надел сапоги, то Петя не сидит дома».";
inline constexpr std::string_view kFormulaTask =
    "Запишите его формулой из переменных A, B, C, D и операций not, or, and, ->.";
// Cyrillic А, В, С look like the Latin letters but are different characters, so a typed answer
// would not compare equal. The stated precedence is what makes brackets unnecessary: notAorBandD
// reads as (not A) or (B and D). The sample shows the notation with a formula that differs from
// the answer.
inline constexpr std::string_view kFormulaRule =
    "Пишите заглавные латинские буквы A, B, C, D (в английской раскладке клавиатуры: русские "
    "А, В, С не подойдут) в порядке их появления в предложении, операции — строчными "
    "латинскими буквами; скобок и пробелов не ставьте (сначала выполняется not, потом and, "
    "потом or, последней ->).\n"
    "Образец записи: BornotD->AandC";

}  // namespace erudion::riddles
