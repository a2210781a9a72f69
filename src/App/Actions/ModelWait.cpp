#include "App/Actions/ModelWait.h"

#include "App/AppModel.h"

#include <memory>

namespace ModelWait
{

namespace
{

    struct Waiting {
        Scheduler scheduler;
        Done done;
        int checked = 0;
        TaskHandle next;
    };

    void check(const std::shared_ptr<Waiting>& waiting)
    {
        if (AppModel* model = AppModel::shared()) {
            std::exchange(waiting->done, {})(model);
            return;
        }
        ++waiting->checked;
        const std::weak_ptr<Waiting> weak = waiting;
        if (waiting->checked < checks) {
            waiting->next = waiting->scheduler.schedule(interval, [weak] {
                if (auto alive = weak.lock())
                    check(alive);
            });
            return;
        }
        // The last check found nothing either: one more sleep, then give up.
        waiting->next = waiting->scheduler.schedule(interval, [weak] {
            if (auto alive = weak.lock())
                std::exchange(alive->done, {})(std::unexpected(BrimcoveIntentError::notReady));
        });
    }

} // namespace

TaskHandle sharedModel(const Scheduler& scheduler, Done done)
{
    if (AppModel* model = AppModel::shared()) {
        done(model);
        return {};
    }
    auto waiting = std::make_shared<Waiting>(Waiting { scheduler, std::move(done), 0, {} });
    check(waiting);
    // The handle owns the wait: once it is gone, a due check finds nothing to do.
    return TaskHandle([waiting] { waiting->next.cancel(); });
}

} // namespace ModelWait
