// solvarin-render's figures and pictures as the tests of its passes read
// them: --info's one JSON object, and the pixel values of a PNG.
#pragma once

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <vector>

#include "picture/picture_reader.h"
#include "run_program.h"

struct RenderFiguresRun : RenderRun {
    // The figures of the moment `at` with the words: one object and a line
    // end, nothing after it.
    nlohmann::json info(const std::string& at, const std::vector<std::string>& words = {}) {
        std::vector<std::string> args = {"--info", "--at", at};
        args.insert(args.end(), words.begin(), words.end());
        const RunResult r = render(args);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out.empty() ? '\0' : r.out.back(), '\n');
        return nlohmann::json::parse(r.out);
    }
    // The picture of the moment `at` with the words, as palette indices.
    std::vector<std::uint8_t> picture(const std::string& at, const std::vector<std::string>& words) {
        std::vector<std::string> args = {"--at", at, "--out", "p.png"};
        args.insert(args.end(), words.begin(), words.end());
        const RunResult r = render(args);
        EXPECT_EQ(r.status, 0) << r.err;
        const ReadPicture p = readPng((dir / "p.png").string());
        std::filesystem::remove(dir / "p.png");
        return p.data;
    }
};
