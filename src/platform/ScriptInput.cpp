/*
 * Turns the text of an input script into a list of commands and plays them against the running
 * program. Load hands a file's text to Parse, which refuses a malformed line before anything is
 * played. Step is then called once a frame and runs commands from pc_ on until one of them uses up
 * the frame. Unfinished waits and lookups stay on the same command between calls, and a tap in
 * progress in finger_ holds back the next command.
 */
#include "platform/ScriptInput.h"

#include <fstream>
#include <sstream>

#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Ui.h"
#include "platform/World.h"

bool ScriptInput::Parse(const std::string& text, const std::string& name, std::string& error) {
    name_ = name;
    cmds_.clear();
    pc_ = 0;
    std::istringstream in(text);
    std::string line;
    int no = 0;
    while (std::getline(in, line)) {
        ++no;
        // Files with CRLF line ends would otherwise carry the \r into paths and numbers.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::istringstream ls(line);
        std::string word;
        if (!(ls >> word) || word[0] == '#') continue;
        Cmd c{};
        c.line = no;
        auto bad = [&](const std::string& why) {
            error = name + ":" + std::to_string(no) + ": " + why + ": \"" + line + "\"";
            return false;
        };
        std::string rest;
        // The argument is the whole rest of the line, so a path may contain spaces.
        std::getline(ls >> std::ws, rest);
        if (word == "wait") {
            if (rest.empty()) return bad("wait needs a number of frames or seconds");
            bool secs = rest.back() == 's';
            std::string num = secs ? rest.substr(0, rest.size() - 1) : rest;
            try {
                size_t used = 0;
                c.number = std::stod(num, &used);
                // stod stops at the first character it cannot read: for "3x" used is 1 but the
                // size is 2, so the line is refused. A bare "s" leaves num empty, and stod throws.
                if (used != num.size() || c.number < 0) return bad("not a count");
            } catch (...) {
                return bad("not a count");
            }
            c.kind = secs ? Cmd::WaitSeconds : Cmd::WaitFrames;
        } else if (word == "press") {
            c.kind = Cmd::Press;
        } else if (word == "tap") {
            std::istringstream ps(rest);
            if (!(ps >> c.x >> c.y)) return bad("tap needs x and y");
            c.kind = Cmd::Tap;
        } else if (word == "click" || word == "waitfor" || word == "shot") {
            if (rest.empty()) return bad(word + " needs an argument");
            c.kind = word == "click" ? Cmd::Click : word == "waitfor" ? Cmd::WaitFor : Cmd::Shot;
            c.text = rest;
        } else if (word == "quit") {
            c.kind = Cmd::Quit;
        } else {
            return bad("unknown command \"" + word + "\"");
        }
        cmds_.push_back(c);
    }
    return true;
}

bool ScriptInput::Load(const std::string& file, std::string& error) {
    std::ifstream in(file);
    if (!in) {
        error = file + ": cannot read the input script";
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    return Parse(ss.str(), file, error);
}

std::string ScriptInput::TakeShot() { return std::exchange(shot_, {}); }

bool ScriptInput::Step(float frameTime) {
    if (!error_.empty()) return false;
    if (finger_.Step()) return true;
    while (pc_ < cmds_.size()) {
        Cmd& c = cmds_[pc_];
        switch (c.kind) {
            case Cmd::WaitFrames:
                // Counts whole frames, rounding a fraction: "wait 2" holds for two Steps and goes
                // on in the third, as 2.5 < 2 fails. "wait 0" uses no frame.
                if (waited_ + 0.5 < c.number) {
                    waited_ += 1;
                    return true;
                }
                waited_ = 0;
                ++pc_;
                continue;
            case Cmd::WaitSeconds:
                // The small margin absorbs rounding in the summed frame times; at 0.25 s a frame,
                // "wait 1s" holds for four Steps.
                if (waited_ + 1e-6 < c.number) {
                    waited_ += frameTime;
                    return true;
                }
                waited_ = 0;
                ++pc_;
                continue;
            case Cmd::Press:
                Input::pressBegan = true;
                ++pc_;
                return true;
            case Cmd::Tap:
                finger_.Tap({c.x, c.y});
                ++pc_;
                return true;
            case Cmd::WaitFor:
            case Cmd::Click: {
                SceneObject* o = World::main().Find(c.text);
                // Find may give null, hence the test of o before activeInHierarchy.
                bool ready = c.kind == Cmd::Click ? EventSystem::Reaches(o) : o && o->activeInHierarchy();
                if (!ready) {
                    // The object is looked up afresh each frame; after 3600 frames without success
                    // the script fails, and error_ makes later Steps return false at once.
                    if (++tries_ > 3600) {
                        error_ = name_ + ":" + std::to_string(c.line) + ": \"" + c.text + "\" never became " +
                                 (c.kind == Cmd::Click ? "tappable" : "active");
                        Log::Error(error_);
                        return false;
                    }
                    return true;
                }
                tries_ = 0;
                ++pc_;
                if (c.kind == Cmd::Click) {
                    finger_.Tap(o->WorldRect().Center());
                    return true;
                }
                // A waitfor that succeeds takes no frame: the next command runs in this same Step.
                continue;
            }
            case Cmd::Shot:
                // Ending the frame here lets the caller collect the name with TakeShot before
                // another shot could replace it.
                shot_ = c.text;
                ++pc_;
                return true;
            case Cmd::Quit:
                quit_ = true;
                ++pc_;
                return true;
        }
    }
    return true;
}
