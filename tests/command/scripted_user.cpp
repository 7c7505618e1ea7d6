/*
 * Plays the user from a queue of answers. A question is recorded first and then takes the front
 * answer, so the script must follow the order in which the dialogue asks.
 */
#include "scripted_user.h"

#include <gtest/gtest.h>

namespace akkharin::test {

ScriptedUser::ScriptedUser(Timeline& timeline, std::deque<Answer> answers)
    : m_timeline(timeline), m_answers(std::move(answers)) {}

void ScriptedUser::ShowMessage(const std::string& text) {
    // Recorded before the callback runs, so whileShowing already finds this message on the
    // timeline.
    m_timeline.push_back("message: " + text);
    if (whileShowing) {
        whileShowing(text);
    }
}

std::optional<std::string> ScriptedUser::PickInputFile(const std::string& filter) {
    return PickFile("pick input: " + filter);
}

std::optional<std::string> ScriptedUser::PickOutputFile(const std::string& filter) {
    return PickFile("pick output: " + filter);
}

std::optional<std::string> ScriptedUser::PickFile(const std::string& event) {
    m_timeline.push_back(event);
    // Calling front() on an empty deque is undefined, so a missing answer fails the test and then
    // acts as a cancel.
    if (m_answers.empty()) {
        ADD_FAILURE() << "unscripted question: " << event;
        return std::nullopt;
    }
    // Copied before the pop, which destroys the queued element; pick points into this copy.
    const Answer answer = m_answers.front();
    m_answers.pop_front();
    if (const Pick* pick = std::get_if<Pick>(&answer)) {
        return pick->path;
    }
    EXPECT_TRUE(std::holds_alternative<Cancel>(answer)) << "a font answer for " << event;
    return std::nullopt;
}

std::optional<TargetFont> ScriptedUser::ChooseFont() {
    m_timeline.push_back("choose font");
    if (m_answers.empty()) {
        ADD_FAILURE() << "unscripted question: choose font";
        return std::nullopt;
    }
    const Answer answer = m_answers.front();
    m_answers.pop_front();
    if (const Font* font = std::get_if<Font>(&answer)) {
        return font->code;
    }
    // A Pick here fails the test but is still used up, and the dialogue carries on as if
    // cancelled.
    EXPECT_TRUE(std::holds_alternative<Cancel>(answer)) << "a path answer for the font dialog";
    return std::nullopt;
}

}  // namespace akkharin::test
