#pragma once

#include <nats/nats.h>

#include <string>

namespace homeward::net {

// The functions of libnats the transport calls, looked up in the library when the first
// connection is made instead of when the game starts: libnats brings the TLS libraries with it,
// and loading them costs every start milliseconds and megabytes that a game played offline never
// uses. Each pointer is named as the function it points to. Loaded once for the process and
// never unloaded, since libnats keeps threads of its own; read only after that.
struct NatsLibrary {
  decltype(&::natsConnection_Close) natsConnection_Close = nullptr;
  decltype(&::natsConnection_Connect) natsConnection_Connect = nullptr;
  decltype(&::natsConnection_Destroy) natsConnection_Destroy = nullptr;
  decltype(&::natsConnection_FlushTimeout) natsConnection_FlushTimeout = nullptr;
  decltype(&::natsConnection_GetLastError) natsConnection_GetLastError = nullptr;
  decltype(&::natsConnection_Publish) natsConnection_Publish = nullptr;
  decltype(&::natsConnection_PublishRequest) natsConnection_PublishRequest = nullptr;
  decltype(&::natsConnection_QueueSubscribe) natsConnection_QueueSubscribe = nullptr;
  decltype(&::natsConnection_Subscribe) natsConnection_Subscribe = nullptr;
  decltype(&::natsInbox_Create) natsInbox_Create = nullptr;
  decltype(&::natsInbox_Destroy) natsInbox_Destroy = nullptr;
  decltype(&::natsMsg_Destroy) natsMsg_Destroy = nullptr;
  decltype(&::natsMsg_GetData) natsMsg_GetData = nullptr;
  decltype(&::natsMsg_GetDataLength) natsMsg_GetDataLength = nullptr;
  decltype(&::natsMsg_GetReply) natsMsg_GetReply = nullptr;
  decltype(&::natsMsg_GetSubject) natsMsg_GetSubject = nullptr;
  decltype(&::natsMsg_IsNoResponders) natsMsg_IsNoResponders = nullptr;
  decltype(&::natsOptions_Create) natsOptions_Create = nullptr;
  decltype(&::natsOptions_Destroy) natsOptions_Destroy = nullptr;
  decltype(&::natsOptions_SetAllowReconnect) natsOptions_SetAllowReconnect = nullptr;
  decltype(&::natsOptions_SetClosedCB) natsOptions_SetClosedCB = nullptr;
  decltype(&::natsOptions_SetCustomInboxPrefix) natsOptions_SetCustomInboxPrefix = nullptr;
  decltype(&::natsOptions_SetDisconnectedCB) natsOptions_SetDisconnectedCB = nullptr;
  decltype(&::natsOptions_SetErrorHandler) natsOptions_SetErrorHandler = nullptr;
  decltype(&::natsOptions_SetMaxReconnect) natsOptions_SetMaxReconnect = nullptr;
  decltype(&::natsOptions_SetName) natsOptions_SetName = nullptr;
  decltype(&::natsOptions_SetReconnectJitter) natsOptions_SetReconnectJitter = nullptr;
  decltype(&::natsOptions_SetReconnectWait) natsOptions_SetReconnectWait = nullptr;
  decltype(&::natsOptions_SetReconnectedCB) natsOptions_SetReconnectedCB = nullptr;
  decltype(&::natsOptions_SetRetryOnFailedConnect) natsOptions_SetRetryOnFailedConnect = nullptr;
  decltype(&::natsOptions_SetSendAsap) natsOptions_SetSendAsap = nullptr;
  decltype(&::natsOptions_SetServers) natsOptions_SetServers = nullptr;
  decltype(&::natsOptions_SetTimeout) natsOptions_SetTimeout = nullptr;
  decltype(&::natsOptions_SetUserCredentialsCallbacks) natsOptions_SetUserCredentialsCallbacks =
      nullptr;
  decltype(&::natsStatus_GetText) natsStatus_GetText = nullptr;
  decltype(&::natsSubscription_Destroy) natsSubscription_Destroy = nullptr;
  decltype(&::natsSubscription_SetOnCompleteCB) natsSubscription_SetOnCompleteCB = nullptr;
  decltype(&::natsSubscription_Unsubscribe) natsSubscription_Unsubscribe = nullptr;

  // The library, loaded on the first call; nullptr, with the reason in `error`, when it cannot
  // be (not installed, or without a function the transport needs).
  [[nodiscard]] static const NatsLibrary* Get(std::string& error);
};

}  // namespace homeward::net
