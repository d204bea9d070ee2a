#pragma once
// A colour texture bound as the framebuffer the editor tests draw into, so
// their read-backs never depend on the window.
#include "foundation/gl/gl_caps.h"

#include <GL/gl.h>

namespace editor_test {

struct offscreen_frame {
    unsigned fbo = 0, target = 0;

    // 1 when the frame is complete and bound.
    int open(int w, int h)
    {
        if (!gl_caps.has_framebuffer_object)
            return 0;
        glGenTextures(1, &target);
        glBindTexture(GL_TEXTURE_2D, target);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        gl_caps.glGenFramebuffersEXT(1, &fbo);
        gl_caps.glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, fbo);
        gl_caps.glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, target, 0);
        return gl_caps.glCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT) == GLenum(GL_FRAMEBUFFER_COMPLETE_EXT);
    }
    void close()
    {
        if (!fbo)
            return;
        gl_caps.glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
        gl_caps.glDeleteFramebuffersEXT(1, &fbo);
        glDeleteTextures(1, &target);
        fbo = target = 0;
    }
};

}  // namespace editor_test
