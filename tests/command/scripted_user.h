#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <variant>

#include "convert_dialogue_user.h"
#include "timeline.h"

namespace akkharin::test {

struct Pick {
    std::string path;
};
struct Font {
    TargetFont code;
};
// Cancel in a picker or the font dialog, or a font dialog that could not be created.
struct Cancel {};
using Answer = std::variant<Pick, Font, Cancel>;

// Answers the dialogue's questions from a script, in order, and writes every message and question
// to the timeline. A question with no answer left, or of the wrong kind, fails the test.
class ScriptedUser final : public ConvertDialogueUser {
  public:
    ScriptedUser(Timeline& timeline, std::deque<Answer> answers);

    void ShowMessage(const std::string& text) override;
    std::optional<std::string> PickInputFile(const std::string& filter) override;
    std::optional<std::string> PickOutputFile(const std::string& filter) override;
    std::optional<TargetFont> ChooseFont() override;

    bool AllAnswered() const { return m_answers.empty(); }

    // Runs while a message is showing, to look at the world as the user would see it then.
    std::function<void(const std::string& text)> whileShowing;

  private:
    std::optional<std::string> PickFile(const std::string& event);

    Timeline& m_timeline;
    std::deque<Answer> m_answers;
};

}  // namespace akkharin::test
