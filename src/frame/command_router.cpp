/*
 * Maps command ids to handlers by asking the chain function for the owner list again on every
 * call, so whichever view is active at that moment is asked first. Actions are tied to ids only
 * through their "cmd<id>" object name. That lets UpdateAll refresh toolbar copies together with
 * the primary actions that ActionFor creates and caches.
 */
#include "command_router.h"

#include <QAction>
#include <QWidget>

namespace velloc {

CommandRouter::CommandRouter(QWidget* root, Chain chain)
    : QObject(root), root_(root), chain_(std::move(chain)) {}

int CommandRouter::CommandId(const QAction* action) {
    const QString name = action->objectName();
    // For example, "cmd57" gives 57, while "cmdX" or "tool5" give 0, and every caller treats 0 as
    // not a command.
    if (!name.startsWith(QLatin1String("cmd"))) return 0;
    bool ok = false;
    const int id = name.mid(3).toInt(&ok);
    return ok ? id : 0;
}

QAction* CommandRouter::ActionFor(int id) {
    auto it = primary_.find(id);
    if (it != primary_.end()) return it->second;
    auto* action = new QAction(root_);
    action->setObjectName(QStringLiteral("cmd%1").arg(id));
    // The lambda captures only the id, so a trigger always goes through Execute and the chain as
    // it is at that moment.
    connect(action, &QAction::triggered, this, [this, id] { Execute(id); });
    primary_[id] = action;
    return action;
}

bool CommandRouter::Execute(int id) {
    if (beforeDispatch_) beforeDispatch_(id);
    // Null entries in the chain are skipped, and the first owner whose table has the id wins, even
    // if later owners have it too.
    for (CommandOwner* owner : chain_()) {
        if (owner && owner->Commands().Has(id)) {
            owner->Commands().Execute(id);
            // Command states are refreshed after every dispatch, whether handled or not, so
            // enabled and checked flags show whatever the command changed.
            UpdateAll();
            return true;
        }
    }
    UpdateAll();
    return false;
}

std::optional<CommandState> CommandRouter::State(int id) const {
    for (CommandOwner* owner : chain_())
        if (owner && owner->Commands().Has(id)) return owner->Commands().State(id);
    return std::nullopt;
}

void CommandRouter::UpdateAll() {
    std::map<int, std::optional<CommandState>> states;
    for (QAction* action : root_->findChildren<QAction*>()) {
        const int id = CommandId(action);
        if (id == 0) continue;
        auto it = states.find(id);
        // Several actions can share one id (a menu action and toolbar copies), so the chain is
        // asked once per id in each refresh.
        if (it == states.end()) it = states.emplace(id, State(id)).first;
        // An id that no owner has becomes disabled and unchecked.
        const CommandState state = it->second.value_or(CommandState{false, false});
        if (action->isEnabled() != state.enabled) action->setEnabled(state.enabled);
        // Checkability is only ever switched on here, so an action that was once shown checked
        // stays checkable.
        if (state.checked && !action->isCheckable()) action->setCheckable(true);
        if (action->isCheckable() && action->isChecked() != state.checked) action->setChecked(state.checked);
    }
}

}  // namespace velloc
