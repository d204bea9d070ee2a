// Demo files for the reader's tests and the fuzzer's seeds: a version-4
// demo, which the game itself never writes, and headers damaged in each
// way the reader must refuse, named after the refusal.
#include "datagen.h"

#include <string>

namespace {

const std::string rider = "kx250f(2008)|@rider_body-alt1.png|||@rider_head-alt2.png\n68\n";

dg_file demo(const std::string& name, const std::string& text, size_t frame_bytes = 0)
{
    std::vector<uint8_t> b(text.begin(), text.end());
    b.resize(b.size() + frame_bytes, 0);
    return {name, b};
}

} // namespace

std::vector<dg_file> demo_fixtures()
{
    const std::string d = "damaged/demos/";
    return {
        // Two riders, two frames of 26-byte records.
        demo("demos/version4.rvdemo", "RV04 2 0 1 1900\nflat\ncr125\n1\ncr125||||\n2\n", 2 * 2 * 26),
        demo(d + "version6.rvdemo", "RV06 1 0 1 10\nflat\n" + rider, 39),
        demo(d + "riders41.rvdemo", "RV05 41 0 1 10\nflat\n" + rider, 39),
        demo(d + "riders-1.rvdemo", "RV05 -1 0 1 10\nflat\n", 39),
        demo(d + "length-5.rvdemo", "RV05 1 -5 1 10\nflat\n" + rider, 39),
        demo(d + "track-cut-short.rvdemo", "RV05 0 0 1 10\nflat"),
        demo(d + "riders-missing.rvdemo", "RV05 2 0 1 10\nflat\n" + rider),
        demo(d + "track-outside.rvdemo", "RV05 0 0 1 10\n../pinegully\n"),
        demo(d + "track-unknown.rvdemo", "RV05 0 0 1 10\nnosuch\n"),
        demo(d + "line-5000.rvdemo", "RV05 0 0 1 10 " + std::string(4986, '7') + "\nflat\n"),
        demo(d + "not-a-demo.rvdemo", "hello\nflat\n"),
    };
}
