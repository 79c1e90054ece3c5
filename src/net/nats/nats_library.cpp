/*
 * Loads libnats while the program runs and collects its functions in a table of pointers, so the
 * program can start without the library and report its absence. The first call of NatsLibrary::Get
 * does the loading, and its result, good or bad, is kept for the life of the process. The table is
 * handed out only when every function in the list was found.
 */
#include "net/nats/nats_library.h"

#include <dlfcn.h>

#include <optional>

namespace homeward::net {

namespace {

// Either library is set, or error says why it is not.
struct Loaded {
  std::optional<NatsLibrary> library;
  std::string error;
};

template <class Function>
bool Bind(void* handle, const char* name, Function& function, std::string& error) {
  // The field's own type decides the cast. dlsym checks names only, so a field whose signature
  // differs from the library's function would go unnoticed until it is called.
  function = reinterpret_cast<Function>(dlsym(handle, name));
  if (function == nullptr) error = std::string(HOMEWARD_NATS_LIBRARY) + " has no " + name;
  return function != nullptr;
}

Loaded Load() {
  Loaded loaded;
  // RTLD_NOW makes unresolved functions fail here and not at a later call; RTLD_LOCAL keeps the
  // library's symbols from resolving references in libraries loaded afterwards.
  void* handle = dlopen(HOMEWARD_NATS_LIBRARY, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* why = dlerror();
    // dlerror may return null, from which a std::string must not be built.
    loaded.error = std::string("libnats cannot be loaded: ") + (why != nullptr ? why : "");
    return loaded;
  }
  NatsLibrary n;
  std::string& e = loaded.error;
  // The chain stops at the first missing function, so the error names that one. A function added
  // to the table needs a line here as well.
  const bool bound =
      Bind(handle, "natsConnection_Close", n.natsConnection_Close, e) &&
      Bind(handle, "natsConnection_Connect", n.natsConnection_Connect, e) &&
      Bind(handle, "natsConnection_Destroy", n.natsConnection_Destroy, e) &&
      Bind(handle, "natsConnection_FlushTimeout", n.natsConnection_FlushTimeout, e) &&
      Bind(handle, "natsConnection_GetLastError", n.natsConnection_GetLastError, e) &&
      Bind(handle, "natsConnection_Publish", n.natsConnection_Publish, e) &&
      Bind(handle, "natsConnection_PublishRequest", n.natsConnection_PublishRequest, e) &&
      Bind(handle, "natsConnection_QueueSubscribe", n.natsConnection_QueueSubscribe, e) &&
      Bind(handle, "natsConnection_Subscribe", n.natsConnection_Subscribe, e) &&
      Bind(handle, "natsInbox_Create", n.natsInbox_Create, e) &&
      Bind(handle, "natsInbox_Destroy", n.natsInbox_Destroy, e) &&
      Bind(handle, "natsMsg_Destroy", n.natsMsg_Destroy, e) &&
      Bind(handle, "natsMsg_GetData", n.natsMsg_GetData, e) &&
      Bind(handle, "natsMsg_GetDataLength", n.natsMsg_GetDataLength, e) &&
      Bind(handle, "natsMsg_GetReply", n.natsMsg_GetReply, e) &&
      Bind(handle, "natsMsg_GetSubject", n.natsMsg_GetSubject, e) &&
      Bind(handle, "natsMsg_IsNoResponders", n.natsMsg_IsNoResponders, e) &&
      Bind(handle, "natsOptions_Create", n.natsOptions_Create, e) &&
      Bind(handle, "natsOptions_Destroy", n.natsOptions_Destroy, e) &&
      Bind(handle, "natsOptions_SetAllowReconnect", n.natsOptions_SetAllowReconnect, e) &&
      Bind(handle, "natsOptions_SetClosedCB", n.natsOptions_SetClosedCB, e) &&
      Bind(handle, "natsOptions_SetCustomInboxPrefix", n.natsOptions_SetCustomInboxPrefix, e) &&
      Bind(handle, "natsOptions_SetDisconnectedCB", n.natsOptions_SetDisconnectedCB, e) &&
      Bind(handle, "natsOptions_SetErrorHandler", n.natsOptions_SetErrorHandler, e) &&
      Bind(handle, "natsOptions_SetMaxReconnect", n.natsOptions_SetMaxReconnect, e) &&
      Bind(handle, "natsOptions_SetName", n.natsOptions_SetName, e) &&
      Bind(handle, "natsOptions_SetReconnectJitter", n.natsOptions_SetReconnectJitter, e) &&
      Bind(handle, "natsOptions_SetReconnectWait", n.natsOptions_SetReconnectWait, e) &&
      Bind(handle, "natsOptions_SetReconnectedCB", n.natsOptions_SetReconnectedCB, e) &&
      Bind(handle, "natsOptions_SetRetryOnFailedConnect", n.natsOptions_SetRetryOnFailedConnect,
           e) &&
      Bind(handle, "natsOptions_SetSendAsap", n.natsOptions_SetSendAsap, e) &&
      Bind(handle, "natsOptions_SetServers", n.natsOptions_SetServers, e) &&
      Bind(handle, "natsOptions_SetTimeout", n.natsOptions_SetTimeout, e) &&
      Bind(handle, "natsOptions_SetUserCredentialsCallbacks",
           n.natsOptions_SetUserCredentialsCallbacks, e) &&
      Bind(handle, "natsStatus_GetText", n.natsStatus_GetText, e) &&
      Bind(handle, "natsSubscription_Destroy", n.natsSubscription_Destroy, e) &&
      Bind(handle, "natsSubscription_SetOnCompleteCB", n.natsSubscription_SetOnCompleteCB, e) &&
      Bind(handle, "natsSubscription_Unsubscribe", n.natsSubscription_Unsubscribe, e);
  if (bound) {
    // The handle is deliberately left open: the copied pointers lead into the library and would
    // dangle after dlclose.
    loaded.library = n;
  } else {
    dlclose(handle);
  }
  return loaded;
}

}  // namespace

const NatsLibrary* NatsLibrary::Get(std::string& error) {
  // C++ initialises a local static once, even with several threads calling. A failed load is not
  // tried again; later calls get the same error.
  static const Loaded loaded = Load();
  // On success the caller's string is left unchanged.
  if (!loaded.library) error = loaded.error;
  return loaded.library ? &*loaded.library : nullptr;
}

}  // namespace homeward::net
