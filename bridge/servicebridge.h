#pragma once

#include "irelrimocomids.h"

// The library's one job: forward the lighting service's texts to the callback
// registered last. Called on the application's main thread only.

// Stores the callback; the first non-null one connects to the service, null
// ends the connection.
void IrelRimoCom_SetCallback(ComCallback callback);

// Creates the mediator, sends the answer to its query as kind 0 and subscribes
// to its events. S_OK when subscribed; the connection is then kept.
HRESULT IrelRimoCom_ConnectService();

bool IrelRimoCom_IsConnected();
