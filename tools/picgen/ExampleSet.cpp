// Renders the example source folder of a teacher's riddle set (examples/riddle-source/): 20
// question cards, as a teacher would bring them, and keywords.txt and name.txt beside them.
// Most cards are small JPEGs; two are PNG and one is larger than the quiz's picture box, so
// `erudion-riddles make` shows both on the example.
//   erudion-example-riddles OUTPUT_FOLDER
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <string>
#include <vector>

#include "draw/Canvas.h"
#include "media/JpegWriter.h"

namespace {

using erudion::picgen::U8;

// One row of the card table: pointers to string literals, so a row owns nothing. Render draws the
// question and the form, while main writes the keyword to keywords.txt.
struct Card {
    const char* question;
    const char* form;  // how the answer is to be typed, shown under the question
    // The answer itself; Render leaves it off the picture.
    const char* keyword;
};

// Answers typed exactly: the card says in what form.
const std::vector<Card> kCards = {
    {"Прочитайте наоборот: АЗОР", "одно слово, строчными буквами", "роза"},
    {"2 × 3 × 7 = ?", "число", "42"},
    {"Столица Франции", "с заглавной буквы", "Париж"},
    {"Сколько дней в високосном году?", "число", "366"},
    {"Химический знак золота", "как в таблице Менделеева", "Au"},
    {"Автор романа «Евгений Онегин»", "фамилия, с заглавной буквы", "Пушкин"},
    {"Продолжите ряд: 1, 1, 2, 3, 5, 8, ...", "число", "13"},
    {"Самая длинная река Европы", "с заглавной буквы", "Волга"},
    {"Сколько сторон у шестиугольника?", "число", "6"},
    {"Прочитайте наоборот: АКЕР", "одно слово, строчными буквами", "река"},
    {"Кто открыл периодический закон?", "фамилия, с заглавной буквы", "Менделеев"},
    {"Квадратный корень из 144", "число", "12"},
    {"Планета, ближайшая к Солнцу", "с заглавной буквы", "Меркурий"},
    {"Какая часть речи слово «бежать»?", "строчными буквами", "глагол"},
    {"Число 10 в двоичной записи", "цифрами", "1010"},
    {"Наименьшее простое число", "число", "2"},
    {"Самый большой океан Земли", "одно слово, с заглавной буквы", "Тихий"},
    {"Сколько минут в двух часах?", "число", "120"},
    {"Последняя буква русского алфавита", "одна буква, строчная", "я"},
    {"Сколько этапов в Эрудионе?", "число", "20"},
};

// Draws one card from sizes chosen for 480 x 320 and multiplied by width / 480, so a new size must
// keep the 3:2 shape or the text boxes and the panel drift apart. A question or form too long for
// its box throws TextOverflow, which ends the run in main.
QImage Render(int number, const Card& card, QSize size) {
    QImage image(size, QImage::Format_RGB32);
    // Steps of 37 degrees give neighbouring cards clearly different hues: card 1 gets 37, card 10
    // gets 370 % 360 = 10.
    const QColor background = QColor::fromHsv((number * 37) % 360, 40, 250);
    // A QImage made from a size starts with undefined pixels, so the fill must come before any
    // drawing.
    image.fill(background);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // 1 for a 480 pixel card, 3 for the 1440 pixel one.
    const qreal scale = size.width() / 480.0;
    const int margin = int(24 * scale);
    erudion::picgen::Panel(
        p, QRectF(margin / 2, margin / 2, size.width() - margin, size.height() - margin),
        Qt::white);
    erudion::picgen::Line(p, QPointF(margin, margin), U8("Вопрос " + std::to_string(number)),
                          erudion::picgen::Sans(int(18 * scale), true), QColor(90, 90, 90));
    // At scale 1 the question has y 80 to 230 and the form y 240 to 290, so the two boxes can't
    // overlap.
    erudion::picgen::Paragraph(
        p, QRectF(margin, 80 * scale, size.width() - 2 * margin, 150 * scale), U8(card.question),
        erudion::picgen::Sans(int(30 * scale), true), Qt::black, Qt::AlignHCenter);
    erudion::picgen::Paragraph(
        p, QRectF(margin, 240 * scale, size.width() - 2 * margin, 50 * scale),
        U8(std::string("Ответ: ") + card.form), erudion::picgen::Sans(int(17 * scale), false, true),
        QColor(60, 60, 120), Qt::AlignHCenter);
    // Ends painting while the image is still in place, so that no painter is active on it when it
    // is returned.
    p.end();
    return image;
}

}  // namespace

// Draws the cards in table order and collects their keywords on the way; a failure that throws is
// printed and turns into a failing exit code, leaving the cards written so far in the folder.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: erudion-example-riddles OUTPUT_FOLDER\n");
        return EXIT_FAILURE;
    }
    // Must be set before the QGuiApplication is built, since its constructor picks the platform
    // plugin. Offscreen lets the tool run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    try {
        // Needs the application object above and must precede the first Render, which draws in
        // these fonts.
        erudion::picgen::LoadPictureFonts();
        const QDir out(QString::fromLocal8Bit(argv[1]));
        // Creates missing parent folders too and accepts an existing folder, so a second run
        // writes over the first.
        QDir().mkpath(out.path());
        std::string keywords;
        for (int number = 1; number <= int(kCards.size()); ++number) {
            const Card& card = kCards[number - 1];
            char stem[16];
            // Two digits make the file names sort in question order: 01, 02, ... 20.
            std::snprintf(stem, sizeof stem, "%02d", number);
            // Question 4 is a large photo-sized card (scaled down by make); 9 and 16 are PNG.
            const QSize size = number == 4 ? QSize(1440, 960) : QSize(480, 320);
            const QImage image = Render(number, card, size);
            if (number == 9 || number == 16) {
                const QString path = out.filePath(QString::fromLatin1(stem) + ".png");
                if (!image.save(path, "PNG"))
                    throw std::runtime_error("cannot write " + path.toStdString());
            } else {
                // The large card gets 80 where the other JPEG cards get 85.
                const auto bytes = erudion::picgen::EncodeJpeg(
                    image, erudion::picgen::JpegKind::Jfif420, number == 4 ? 80 : 85);
                const std::string path =
                    out.filePath(QString::fromLatin1(stem) + ".jpg").toStdString();
                // Binary mode keeps the encoded bytes unchanged on platforms that translate line
                // ends.
                std::ofstream file(path, std::ios::binary | std::ios::trunc);
                file.write(reinterpret_cast<const char*>(bytes.data()),
                           static_cast<std::streamsize>(bytes.size()));
                // A failed open leaves the stream in a failed state, so this one test after the
                // write catches that too.
                if (!file) throw std::runtime_error("cannot write " + path);
            }
            // Line n of keywords.txt belongs to card n, so the keywords must be added in card
            // order.
            keywords += std::string(card.keyword) + "\r\n";
        }
        // Written after the loop, so a card that throws leaves no new keyword list behind. Binary
        // mode keeps the explicit line ends as they are.
        std::ofstream(out.filePath("keywords.txt").toStdString(), std::ios::binary) << keywords;
        std::ofstream(out.filePath("name.txt").toStdString(), std::ios::binary)
            << "Пример: 20 вопросов обо всём\r\n";
    } catch (const std::exception& e) {
        std::fprintf(stderr, "erudion-example-riddles: %s\n", e.what());
        return EXIT_FAILURE;
    }
    return EXIT_SUCCESS;
}
