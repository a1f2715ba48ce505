/*
 * Builds a fixed table of forty pupils and evaluates a few height and weight queries over it, so
 * that the printed counts come from the data itself. The table and the queries are each created on
 * first use and then shared by reference. A query is turned into a count and into text separately,
 * and both must read its conditions in the same way.
 */
#include "riddles/Queries.h"

namespace erudion::riddles {

const std::vector<Pupil>& PupilTable() {
    // Forty pupils: 14 taller than 170 cm and heavier than 65 kg, 8 only taller, 6 only
    // heavier, 12 neither. Values vary so that no two rows look alike.
    static const std::vector<Pupil> table = [] {
        static const char* const kSurnames[] = {
            "Акимов", "Белова",  "Васин",   "Громова",  "Данилов", "Егорова",  "Жуков",  "Зуева",
            "Ильин",  "Климова", "Лапин",   "Миронова", "Носов",   "Орлова",   "Петров", "Родина",
            "Савин",  "Титова",  "Уткин",   "Фомина",   "Хохлов",  "Цветкова", "Чернов", "Шилова",
            "Щукин",  "Юдина",   "Яковлев", "Антонова", "Борисов", "Волкова",  "Гусев",  "Дроздова",
            "Ершов",  "Жарова",  "Зимин",   "Исаева",   "Козлов",  "Лебедева", "Мухин",  "Никитина",
        };
        struct Band {
            int count;
            int height_base;
            int weight_base;
        };
        // The ranges keep each band on its side of 170 cm and 65 kg: the first spans 172 to 183 cm
        // and 66 to 78 kg. Changing a base or a modulus can shift the counts.
        const Band bands[] = {{14, 172, 66}, {8, 171, 52}, {6, 158, 67}, {12, 150, 40}};
        std::vector<Pupil> rows;
        int noise = 7;
        for (const Band& band : bands) {
            for (int i = 0; i < band.count; ++i) {
                // A fixed seed gives the same table on each run. The first step turns 7 into 270 %
                // 101 = 68, hence 180 cm and 75 kg.
                noise = (noise * 37 + 11) % 101;
                const int h = band.height_base + noise % 12;
                const int w = band.weight_base + (noise / 3) % 13;
                rows.push_back({"", h, w});
            }
        }
        // Interleave the bands so that the first rows shown are a mixture.
        std::vector<Pupil> mixed;
        for (std::size_t step = 0; step < rows.size(); ++step) {
            // 17 shares no factor with 40, so each row is taken exactly once: 0, 17, 34, 11 and so
            // on. A row count divisible by 17 would repeat some rows and drop others.
            mixed.push_back(rows[(step * 17) % rows.size()]);
        }
        // Needs at least as many surnames as rows; both are 40 now.
        for (std::size_t i = 0; i < mixed.size(); ++i) mixed[i].surname = kSurnames[i];
        return mixed;
    }();
    return table;
}

const std::vector<Query>& Queries() {
    // The first three counts, 18, 20 and 28, determine the asked one: 40 - 18 = 22 are taller, and
    // 22 + 20 - 28 = 14.
    static const std::vector<Query> queries = {
        {{{Field::Height, Cmp::LessOrEqual, 170}}, true, false},
        {{{Field::Weight, Cmp::Greater, 65}}, true, false},
        {{{Field::Height, Cmp::Greater, 170}, {Field::Weight, Cmp::Greater, 65}}, false, false},
        {{{Field::Height, Cmp::Greater, 170}, {Field::Weight, Cmp::Greater, 65}}, true, true},
    };
    return queries;
}

namespace {
bool Holds(const Condition& c, const Pupil& p) {
    const int v = c.field == Field::Height ? p.height_cm : p.weight_kg;
    return c.cmp == Cmp::Greater ? v > c.value : v <= c.value;
}
}  // namespace

int CountMatching(const Query& query) {
    int count = 0;
    for (const Pupil& p : PupilTable()) {
        // Starts from the neutral value, true for AND and false for OR. Without conditions, AND
        // would match everyone and OR nobody.
        bool result = query.joined_by_and;
        for (const Condition& c : query.conditions) {
            result = query.joined_by_and ? (result && Holds(c, p)) : (result || Holds(c, p));
        }
        count += result ? 1 : 0;
    }
    return count;
}

std::string QueryText(const Query& query) {
    std::string text;
    for (std::size_t i = 0; i < query.conditions.size(); ++i) {
        const Condition& c = query.conditions[i];
        if (i > 0) text += query.joined_by_and ? " И " : " ИЛИ ";
        // Anything but Height prints as weight, just as Holds evaluates it, so a new field needs a
        // change in both places.
        text += c.field == Field::Height ? "Рост" : "Вес";
        text += c.cmp == Cmp::Greater ? " > " : " <= ";
        text += std::to_string(c.value);
    }
    return text;
}

}  // namespace erudion::riddles
