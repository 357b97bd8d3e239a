#pragma once

#include <QObject>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "command_table.h"

class QAction;
class QWidget;

namespace velloc {

// Routes command ids through a chain of owners (active view, document, main frame, application): the
// first owner whose table has the id handles it. Every command has one primary action (object name
// "cmd<id>") that menus share; toolbars keep their own actions with the same name. UpdateAll refreshes
// every such action below the root from the chain: an id that no owner has is disabled. UI thread only.
class CommandRouter : public QObject {
    Q_OBJECT
  public:
    using Chain = std::function<std::vector<CommandOwner*>()>;

    CommandRouter(QWidget* root, Chain chain);

    // The primary action of a command, created on first use as a child of the root.
    QAction* ActionFor(int id);
    // Runs the command through the chain. False when no owner has it.
    bool Execute(int id);
    // The command's state from the first owner that has it; nothing when none has it.
    std::optional<CommandState> State(int id) const;
    // Refreshes enabled and checked state of every "cmd<id>" action below the root.
    void UpdateAll();

    // Called before a command is dispatched (the frame makes the upper view active for printing).
    void SetBeforeDispatch(std::function<void(int id)> hook) { beforeDispatch_ = std::move(hook); }

    // The id of an action named "cmd<id>", or 0.
    static int CommandId(const QAction* action);

  private:
    QWidget* root_;
    Chain chain_;
    std::map<int, QAction*> primary_;
    std::function<void(int)> beforeDispatch_;
};

}  // namespace velloc
