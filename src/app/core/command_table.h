#pragma once

#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace velloc {

// Whether a command can be chosen now and whether it shows a check mark.
struct CommandState {
    bool enabled = true;
    bool checked = false;
};

// One owner's commands: id -> handler and update rule. The UI routes a command id through the tables of
// the active view, the document, the main frame and the application, in that order; the first table that
// has the id handles it. UI thread only.
class CommandTable {
  public:
    using Handler = std::function<void()>;
    using Update = std::function<CommandState()>;

    // Adds or replaces a command. Without an update rule the command is always enabled and unchecked.
    void Add(int id, Handler handler, Update update = {}) {
        commands_[id] = Entry{std::move(handler), std::move(update)};
    }
    bool Has(int id) const { return commands_.count(id) != 0; }
    // Runs the handler when the id is here and enabled; false when the id is not here.
    bool Execute(int id) const {
        auto it = commands_.find(id);
        if (it == commands_.end()) return false;
        if (State(id)->enabled && it->second.handler) it->second.handler();
        return true;
    }
    std::optional<CommandState> State(int id) const {
        auto it = commands_.find(id);
        if (it == commands_.end()) return std::nullopt;
        return it->second.update ? it->second.update() : CommandState{};
    }
    std::vector<int> Ids() const {
        std::vector<int> ids;
        for (const auto& [id, entry] : commands_)
            ids.push_back(id);
        return ids;
    }

  private:
    struct Entry {
        Handler handler;
        Update update;
    };
    std::map<int, Entry> commands_;
};

// Anything that owns commands: the active view, the document, the main frame and the application. The UI
// asks each owner in that order for its table when it routes a command or refreshes a command's state.
class CommandOwner {
  public:
    virtual ~CommandOwner() = default;
    virtual CommandTable& Commands() = 0;
};

}  // namespace velloc
