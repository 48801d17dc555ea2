#include "startup/start_plan.hpp"

#include "startup/sandbox_probe.hpp"

namespace orvanta {

std::string no_home_line(const std::string& why) {
    return "orvanta: no home folder to keep the lists in (" + why + ")";
}

ListFolderVerdict judge_list_folder(const MadeFolder& made, const std::filesystem::path& folder) {
    switch (made.outcome) {
        case MadeFolder::ready:
            return {std::nullopt, made.text, ""};
        case MadeFolder::no_base:
            return {no_home_line(made.text), "", ""};
        case MadeFolder::failed:
            return {"orvanta: " + made.text, "", ""};
        case MadeFolder::not_made:
            break;
    }
    return {std::nullopt, "orvanta: " + made.text + "; the lists are kept only until the program ends",
            "The lists cannot be saved to " + folder.string() + " (" + made.text +
                ").\nThey are kept only until the program ends."};
}

StartPlan plan_start(const StartEnvironment& env) {
    StartPlan plan;
    plan.paths = choose_program_paths(env.program, env.layout, env.module_name);
    if (plan.paths.list_folder.empty()) {
        plan.stop_line = no_home_line("neither HOME nor XDG_DATA_HOME names one");
        return plan;
    }
    plan.make_list_folder = plan.paths.place == ListPlace::user_data;

    // With a live session bus the first launch owns the folder's name on it,
    // so that a later one, even one started at the same instant, hands over.
    // The folder's lock keeps the rule where there is no bus.
    const bool session_live = env.buses.session && env.live(*env.buses.session);
    plan.join_session_bus = session_live;
    plan.environment = choose_buses(env.buses, session_live, env.live, env.ask_accessibility_bus).environment();
    if (auto line = root_line(env.effective_uid)) plan.lines.push_back(std::move(*line));
    plan.already_running_line = "orvanta: already running with the lists in " + plan.paths.list_folder.string() +
                                (session_live ? " (not on this session bus)" : " (no session bus to hand over to)");
    return plan;
}

}  // namespace orvanta
