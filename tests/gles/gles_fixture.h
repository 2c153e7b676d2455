/*
 * Gives each GL test its own offscreen context and collects the engine's error lines in errors, so
 * that tests can check what was logged and how often. Renderers from ownTarget need that context
 * current, and a test must destroy them before the base TearDown releases it.
 */
#pragma once

#include "engine/backend/gles/egl_offscreen_context.h"
#include "engine/backend/gles/gles_renderer.h"
#include "engine/log.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace pilo::test {

// A real GL ES 2 context (Mesa's EGL, surfaceless) current for the whole test.
class GlesFixture : public ::testing::Test {
protected:
    static constexpr int kSize = 64;

    void SetUp() override
    {
        context = EglOffscreenContext::create(kSize, kSize);
        ASSERT_TRUE(context) << "no GL ES 2 context from EGL's surfaceless platform";
        // The sink holds this, so TearDown has to remove it before the fixture dies.
        setLogSink([this](LogLevel level, const std::string& tag, const std::string& text) {
            if (level == LogLevel::Error) {
                errors.push_back(tag + ": " + text);
            }
        });
    }
    void TearDown() override
    {
        setLogSink({});
        context.reset();
    }

    static std::unique_ptr<GlesRenderer> ownTarget()
    {
        GlesRenderer::Options options;
        options.ownFrameTarget = true;
        return GlesRenderer::create(std::move(options));
    }

    bool logged(const std::string& part) const
    {
        for (const std::string& e : errors) {
            if (e.find(part) != std::string::npos) {
                return true;
            }
        }
        // Matches part of a line, tag included.
        return false;
    }

    std::unique_ptr<EglOffscreenContext> context;
    std::vector<std::string> errors;
};

} // namespace pilo::test
