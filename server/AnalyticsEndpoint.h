#pragma once

#include "BackupStore.h"

#include <httplib.h>

namespace backup {

/// POST /analytics: a batch of the app's analytics events, checked whole and stored in one transaction.
class AnalyticsEndpoint {
public:
    explicit AnalyticsEndpoint(BackupStore& store) : _store(store) {}

    /// 204 when the batch is stored; 400 with the reason for a batch of the wrong shape, 413 for one over
    /// the cap, 503 when the store fails (nothing of the batch is kept then).
    void Handle(const httplib::Request& request, httplib::Response& response) const;

private:
    BackupStore& _store;
};

} // namespace backup
