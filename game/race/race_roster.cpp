/*
 * Holds the robot riders as constant rows and translates short bike model names into the names
 * bikes are created with. The race setup shuffles and deals row indices over robot_table, and each
 * dealt row's model then passes through race_bike_model_name on its way to bike_create. Nothing
 * here changes at run time, so there is no order of calls to keep.
 */
#include "game/race/race_roster.h"

#include <cstring>

namespace {

// Rows run in number order from 20 to 99, so row i is rider i + 20: row 25 is number 45. Each
// number occurs once, which matters because a series robot is looked up by matching it as text.
// Each model contains either 125 (rows 0 to 19) or 250 (rows 20 to 79), the text by which
// race_robot_rows tells the classes apart; a model with neither would fit no request for a class.
// Moving rows changes which riders a given shuffle seed deals. Bike and wheel textures are either
// both set or both null.
constexpr robot_rider table[robot_roster_size] = {
    {"20", "quonta", "kx125", "@rider_body-alt1.png", "@rider_head-alt1.png", nullptr, nullptr},
    {"21", "quonta", "kx125", "@rider_body-alt2.png", "@rider_head-alt2.png", nullptr, nullptr},
    {"22", "quonta", "kx125", "@rider_body-alt3.png", "@rider_head-alt3.png", nullptr, nullptr},
    {"23", "quonta", "kx125", "@rider_body-alt1.png", nullptr, "@kx125-alt1.png", "@wheels-alt1.png"},
    {"24", "quonta", "kx125", "@rider_body-alt1.png", nullptr, nullptr, nullptr},
    {"25", "quonta", "yz125", "@rider_body-alt2.png", "@rider_head-alt1.png", nullptr, nullptr},
    {"26", "quonta", "yz125", "@rider_body-alt3.png", "@rider_head-alt2.png", nullptr, nullptr},
    {"27", "quonta", "yz125", "@rider_body-alt1.png", "@rider_head-alt2.png", "@yz125-alt1.png", "@wheels-alt1.png"},
    {"28", "quonta", "yz125", "@rider_body-alt1.png", "@rider_head-alt3.png", nullptr, nullptr},
    {"29", "quonta", "yz125", "@rider_body-alt2.png", "@rider_head-alt1.png", nullptr, nullptr},
    {"30", "quonta", "cr125", "@rider_body-alt3.png", nullptr, nullptr, nullptr},
    {"31", "quonta", "cr125", "@rider_body-alt1.png", "@rider_head-alt1.png", "@cr125-alt1.png", "@wheels-alt1.png"},
    {"32", "quonta", "cr125", "@rider_body-alt1.png", "@rider_head-alt2.png", nullptr, nullptr},
    {"33", "quonta", "cr125", "@rider_body-alt2.png", "@rider_head-alt3.png", nullptr, nullptr},
    {"34", "quonta", "cr125", "@rider_body-alt3.png", "@rider_head-alt1.png", nullptr, nullptr},
    {"35", "quonta", "rm125", "@rider_body-alt1.png", nullptr, "@rm125-alt1.png", "@wheels-alt1.png"},
    {"36", "quonta", "rm125", "@rider_body-alt1.png", "@rider_head-alt1.png", nullptr, nullptr},
    {"37", "quonta", "rm125", "@rider_body-alt2.png", "@rider_head-alt2.png", nullptr, nullptr},
    {"38", "quonta", "rm125", "@rider_body-alt3.png", "@rider_head-alt3.png", nullptr, nullptr},
    {"39", "quonta", "rm125", nullptr, "@rider_head-alt1.png", nullptr, nullptr},
    {"40", "zoff", "crf250", "@rider_body-alt1.png", "@rider_head-alt1.png", nullptr, nullptr},
    {"41", "zoff", "crf250", "@rider_body-alt2.png", "@rider_head-alt2.png", nullptr, nullptr},
    {"42", "zoff", "crf250", "@rider_body-alt3.png", "@rider_head-alt3.png", nullptr, nullptr},
    {"43", "zoff", "crf250", nullptr, nullptr, nullptr, nullptr},
    {"44", "zoff", "crf250", "@rider_body-alt1.png", "@rider_head-alt2.png", nullptr, nullptr},
    {"45", "zoff", "kx250f", "@rider_body-alt2.png", "@rider_head-alt3.png", nullptr, nullptr},
    {"46", "zoff", "kx250f", "@rider_body-alt3.png", "@rider_head-alt1.png", nullptr, nullptr},
    {"47", "zoff", "kx250f", nullptr, "@rider_head-alt1.png", nullptr, nullptr},
    {"48", "zoff", "kx250f", "@rider_body-alt1.png", "@rider_head-alt3.png", nullptr, nullptr},
    {"49", "zoff", "kx250f", "@rider_body-alt2.png", "@rider_head-alt1.png", nullptr, nullptr},
    {"50", "zoff", "rmz250", "@rider_body-alt3.png", "@rider_head-alt2.png", nullptr, nullptr},
    {"51", "zoff", "rmz250", nullptr, nullptr, nullptr, nullptr},
    {"52", "zoff", "rmz250", "@rider_body-alt1.png", "@rider_head-alt1.png", nullptr, nullptr},
    {"53", "zoff", "rmz250", "@rider_body-alt2.png", "@rider_head-alt2.png", nullptr, nullptr},
    {"54", "zoff", "yz250f", "@rider_body-alt3.png", "@rider_head-alt3.png", nullptr, nullptr},
    {"55", "zoff", "yz250f", nullptr, "@rider_head-alt1.png", nullptr, nullptr},
    {"56", "zoff", "yz250f", "@rider_body-alt1.png", "@rider_head-alt2.png", nullptr, nullptr},
    {"57", "zoff", "yz250f", "@rider_body-alt2.png", "@rider_head-alt3.png", nullptr, nullptr},
    {"58", "zoff", "yz250f", "@rider_body-alt3.png", "@rider_head-alt1.png", nullptr, nullptr},
    {"59", "zoff", "yz250f_se(2006)", nullptr, nullptr, nullptr, nullptr},
    {"60", "quonta", "crf250", "@rider_body-alt1.png", "@rider_head-alt3.png", nullptr, nullptr},
    {"61", "quonta", "crf250", "@rider_body-alt2.png", "@rider_head-alt1.png", nullptr, nullptr},
    {"62", "quonta", "crf250", "@rider_body-alt3.png", "@rider_head-alt2.png", nullptr, nullptr},
    {"63", "quonta", "crf250", nullptr, "@rider_head-alt1.png", nullptr, nullptr},
    {"64", "quonta", "crf250", "@rider_body-alt1.png", "@rider_head-alt1.png", nullptr, nullptr},
    {"65", "quonta", "kx250f", "@rider_body-alt2.png", "@rider_head-alt2.png", nullptr, nullptr},
    {"66", "quonta", "kx250f", "@rider_body-alt3.png", "@rider_head-alt3.png", nullptr, nullptr},
    {"67", "quonta", "kx250f", nullptr, nullptr, nullptr, nullptr},
    {"68", "quonta", "kx250f", "@rider_body-alt1.png", "@rider_head-alt2.png", nullptr, nullptr},
    {"69", "quonta", "kx250f", "@rider_body-alt2.png", "@rider_head-alt3.png", nullptr, nullptr},
    {"70", "quonta", "rmz250", "@rider_body-alt3.png", "@rider_head-alt1.png", nullptr, nullptr},
    {"71", "quonta", "rmz250", nullptr, "@rider_head-alt1.png", nullptr, nullptr},
    {"72", "quonta", "rmz250", "@rider_body-alt1.png", "@rider_head-alt3.png", nullptr, nullptr},
    {"73", "quonta", "rmz250", "@rider_body-alt2.png", "@rider_head-alt1.png", nullptr, nullptr},
    {"74", "quonta", "rmz250", "@rider_body-alt3.png", "@rider_head-alt2.png", nullptr, nullptr},
    {"75", "quonta", "yz250f", nullptr, nullptr, nullptr, nullptr},
    {"76", "quonta", "yz250f", "@rider_body-alt1.png", "@rider_head-alt1.png", nullptr, nullptr},
    {"77", "quonta", "yz250f", "@rider_body-alt2.png", "@rider_head-alt2.png", nullptr, nullptr},
    {"78", "quonta", "yz250f", "@rider_body-alt3.png", "@rider_head-alt3.png", nullptr, nullptr},
    {"79", "quonta", "yz250f_se(2006)", nullptr, nullptr, nullptr, nullptr},
    {"80", "pell", "crf250", "@rider_body-alt1.png", "@rider_head-alt1.png", "@crf250-alt1.png", "@wheels-alt1.png"},
    {"81", "pell", "crf250", "@rider_body-alt2.png", "@rider_head-alt2.png", "@crf250-alt2.png", "@wheels-alt2.png"},
    {"82", "pell", "crf250", "@rider_body-alt1.png", "@rider_head-alt1.png", "@crf250-alt1.png", "@wheels-alt1.png"},
    {"83", "pell", "crf250", "@rider_body-alt2.png", "@rider_head-alt2.png", "@crf250-alt2.png", "@wheels-alt2.png"},
    {"84", "pell", "crf250", "@rider_body-alt1.png", "@rider_head-alt1.png", "@crf250-alt1.png", "@wheels-alt1.png"},
    {"85", "pell", "kx250f", "@rider_body-alt1.png", "@rider_head-alt1.png", "@kx250f-alt1.png", "@wheels-alt1.png"},
    {"86", "pell", "kx250f", "@rider_body-alt2.png", "@rider_head-alt2.png", "@kx250f-alt2.png", "@wheels-alt2.png"},
    {"87", "pell", "kx250f", "@rider_body-alt1.png", "@rider_head-alt1.png", "@kx250f-alt1.png", "@wheels-alt1.png"},
    {"88", "pell", "kx250f", "@rider_body-alt2.png", "@rider_head-alt2.png", "@kx250f-alt2.png", "@wheels-alt2.png"},
    {"89", "pell", "kx250f", "@rider_body-alt1.png", "@rider_head-alt1.png", "@kx250f-alt1.png", "@wheels-alt1.png"},
    {"90", "pell", "yz250f", "@rider_body-alt1.png", "@rider_head-alt1.png", "@yz250f-alt1.png", "@wheels-alt1.png"},
    {"91", "pell", "yz250f", "@rider_body-alt2.png", "@rider_head-alt2.png", "@yz250f-alt2.png", "@wheels-alt2.png"},
    {"92", "pell", "yz250f", "@rider_body-alt1.png", "@rider_head-alt1.png", "@yz250f-alt1.png", "@wheels-alt1.png"},
    {"93", "pell", "yz250f", "@rider_body-alt2.png", "@rider_head-alt2.png", "@yz250f-alt2.png", "@wheels-alt2.png"},
    {"94", "pell", "yz250f", "@rider_body-alt1.png", "@rider_head-alt1.png", "@yz250f-alt1.png", "@wheels-alt1.png"},
    {"95", "pell", "rmz250", "@rider_body-alt1.png", "@rider_head-alt1.png", "@rmz250-alt1.png", "@wheels-alt1.png"},
    {"96", "pell", "rmz250", "@rider_body-alt2.png", "@rider_head-alt2.png", "@rmz250-alt2.png", "@wheels-alt2.png"},
    {"97", "pell", "rmz250", "@rider_body-alt1.png", "@rider_head-alt1.png", "@rmz250-alt1.png", "@wheels-alt1.png"},
    {"98", "pell", "rmz250", "@rider_body-alt2.png", "@rider_head-alt2.png", "@rmz250-alt2.png", "@wheels-alt2.png"},
    {"99", "pell", "rmz250", "@rider_body-alt1.png", "@rider_head-alt1.png", "@rmz250-alt1.png", "@wheels-alt1.png"},
};

// Roster model names that stand for their 2008 models.
constexpr const char* aliases[][2] = {
    {"crf250", "crf250(2008)"},
    {"kx250f", "kx250f(2008)"},
    {"rmz250", "rmz250(2008)"},
    {"yz250f", "yz250f(2008)"},
};

}  // namespace

// The span views the constant table itself, so nothing is copied and the strings behind it last as
// long as the program. A table with more rows than robot_roster_size does not compile, while one
// with fewer leaves null pointers in the last rows, and race_robot_rows, which runs strstr over
// the model, would then read through null. Change the size and the rows together.
std::span<const robot_rider, robot_roster_size> robot_table()
{
    // Subscripting a span need not be range checked, so callers must keep row numbers within 0 to
    // 79. race_robot_rows gives -1 for a slot without a robot, and race_create_bikes tests for
    // that before indexing.
    return table;
}

// Names come from the roster, the player's menu, demo riders and network riders, so all of these
// meet the same aliases. The result is either a constant string or the very pointer passed in; in
// the second case it lives only as long as the caller's string. The name must not be null, because
// strcmp reads it.
const char* race_bike_model_name(const char* name)
{
    // The whole name has to match, case included: kx250f becomes kx250f(2008), while
    // yz250f_se(2006) begins with the letters of yz250f and is still left alone. No alias result
    // is itself a key, so translating a name twice gives the same answer as once.
    for (const auto& a : aliases)
        if (std::strcmp(name, a[0]) == 0)
            return a[1];
    // The 125 models have no alias and arrive here, as does a name that already carries a year,
    // such as the crf250(2009) that race_create_player falls back to. An unknown name is passed on
    // unchanged too, so it is not detected at this point.
    return name;
}
