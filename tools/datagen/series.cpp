// The sample points series "pinegully.series": nine Novice opponents over
// four motos on pinegully, a round closing after every second moto.
#include "datagen.h"

namespace {

constexpr int series_slots = 40;

std::string points_line(bool scored)
{
    static const int top[] = {25, 22, 20, 18, 16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1};
    std::string s;
    for (int i = 0; i < series_slots; i++) {
        int p = scored && i < int(std::size(top)) ? top[i] : 0;
        s += std::to_string(p) + (i + 1 < series_slots ? " " : "\n");
    }
    return s;
}

}  // namespace

dg_file series_pinegully()
{
    std::string s = "\"Pine Gully Cup\"\n9 Novice\n20 25 30 35 40 45 50 60 80\n4\n";
    for (int e = 1; e <= 4; e++) {
        s += "\"Moto " + std::to_string(e) + "\" pinegully 0 3\n";
        s += points_line(true);
        s += points_line(e % 2 == 0);
    }
    return {"pinegully.series", std::vector<uint8_t>(s.begin(), s.end())};
}
