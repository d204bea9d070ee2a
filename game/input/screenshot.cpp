/*
 * Saves the drawn frame as a numbered PNG when one was asked for. The request only sets a flag;
 * the drawing side later clears it, picks a number, reads the pixels back and writes the picture.
 * The first picture of a run scans the file list for the highest number in use, and later ones
 * count on from there.
 */
#include "game/input/screenshot.h"

#include "foundation/core/console.h"
#include "foundation/files/index.h"
#include "foundation/image/image.h"

#include <GL/gl.h>

#include <cctype>
#include <climits>
#include <cstdio>
#include <new>
#include <vector>

namespace {

// Two below INT_MAX, so that highest + 2 still fits in an int.
constexpr int largest_number = INT_MAX - 2;

int screenshot_counter; // 0: not yet numbered this run
int screenshot_wanted;

// The number after "screenshot" at the start of a data name; 0 without.
int screenshot_number(const char* name)
{
    const char prefix[] = "screenshot";
    for (int i = 0; prefix[i]; i++)
        if (name[i] != prefix[i])
            return 0;
    const char* p = name + sizeof prefix - 1;
    if (!isdigit(static_cast<unsigned char>(*p)))
        return 0;
    long long n = 0;
    // Stops growing once the limit is reached, so a long run of digits cannot overflow n.
    for (; isdigit(static_cast<unsigned char>(*p)); p++)
        n = n < largest_number ? n * 10 + (*p - '0') : n;
    return n < largest_number ? int(n) : largest_number;
}

int next_screenshot_number()
{
    if (screenshot_counter > 0)
        return screenshot_counter < largest_number + 1 ? screenshot_counter++ : screenshot_counter;
    int highest = 0;
    if (const char* const* names = file_list_all())
        for (; *names; names++)
            if (int n = screenshot_number(*names); n > highest)
                highest = n;
    // If 7 is the highest found, this picture gets 8 and the counter is left at 9 for the next.
    screenshot_counter = highest + 2;
    return highest + 1;
}

int screenshot_write(const char* path, int width, int height)
{
    std::vector<uint8_t> pixels;
    try {
        pixels.resize(size_t(width) * size_t(height) * 3);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    // The buffer has no row padding. The default alignment of 4 would stretch a row of 5 pixels
    // from 15 to 16 bytes and run past the end.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    return image_png_write_rgb(path, pixels.data(), width, height);
}

} // namespace

void screenshot_request()
{
    screenshot_wanted = 1;
}

void screenshot_take_if_requested(int width, int height)
{
    if (!screenshot_wanted)
        return;
    // Cleared before the attempt, so a failed save is reported once and not retried every frame.
    screenshot_wanted = 0;
    int number = next_screenshot_number();
    char name[32], path[40];
    snprintf(name, sizeof name, "screenshot%03d.png", number);
    snprintf(path, sizeof path, "@%s", name);
    if (width > 0 && height > 0 && screenshot_write(path, width, height))
        console_printf("Saved \"%s\"", name);
    else
        console_printf("Couldn't save \"%s\"", name);
}

void screenshot_test_reset()
{
    screenshot_counter = 0;
    screenshot_wanted = 0;
}
