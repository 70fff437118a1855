#pragma once
// The export queue is the process's own: a case that queues tasks and never
// runs them leaves them to the next case of the program unless it drops them.
#include "export/export_queue.h"

namespace testsupport {

inline void DropEveryExportTask() {
    for (const ExportTask& task : CopyExportTasks()) FinishExportTask(task.id, ExportResult{});
    ClearFinishedExportTasks();
}

}  // namespace testsupport
