// The loading screen, drawn in the 2-D overlay frame of the projection:
// z = -1, y up, sized by view_half_height so that it scales with the
// window height.
#include "foundation/gl/loading_screen.h"

#include "foundation/gl/view.h"
#include "foundation/image/texture.h"
#include "foundation/text/text.h"
#include "platform/log/log.h"

#include <GL/gl.h>

// Both heights are fractions of half the window height, so a status line takes 4% of the window
// and the label about 3%.
constexpr float message_line_height = 0.08f;
constexpr float label_line_height = 1.0f / 16;

static unsigned title_tid;
// Kept apart from the id so that even an id of 0 counts as set and the lookup is not repeated.
static bool title_known;

void loading_screen_set_title(unsigned tid)
{
    title_tid = tid;
    title_known = true;
}

static void draw_title()
{
    if (!title_known)
        loading_screen_set_title(tex_load("!@title.ppm"));
    // Half the side of the square: with a half height of 1 it runs from -0.5 to 0.5, half the
    // window's height.
    float s = view_half_height / 2;
    glDisable(GL_BLEND);
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_DECAL);
    glBindTexture(GL_TEXTURE_2D, title_tid);
    glColor4f(1, 1, 1, 1);
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0);
    glVertex3f(-s, s, -1);
    glTexCoord2f(0, 1);
    glVertex3f(-s, -s, -1);
    glTexCoord2f(1, 1);
    glVertex3f(s, -s, -1);
    glTexCoord2f(1, 0);
    glVertex3f(s, s, -1);
    glEnd();
    glDisable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
}

void render_loading_screen(const char* message)
{
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // Without depth testing, later drawing covers earlier, so the background must come first and
    // the texts last.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_ALPHA_TEST);

    glPushMatrix();
    glTranslatef(0, 0, -1);
    draw_rect(0, 0, 0, 1, -view_half_width, -view_half_height, view_half_width, view_half_height);
    glPopMatrix();

    draw_title();

    if (message[0]) {
        log_printf("%s\n", message);
        float s = message_line_height * view_half_height;
        glPushMatrix();
        glTranslatef(-view_half_width, view_half_height - s, -1);
        glScalef(s, s, s);
        text_draw_white(message);
        glPopMatrix();
    }

    float s = label_line_height * view_half_height;
    glPushMatrix();
    // text_width is in unscaled units, hence the factor s: a width of 10 at half height 1 starts
    // 0.625 left of the right edge.
    glTranslatef(view_half_width - text_width(build_label) * s, -view_half_height, -1);
    glScalef(s, s, s);
    text_draw_shadowed(0.75f, 0.75f, 0.75f, 1, build_label);
    glPopMatrix();
}
