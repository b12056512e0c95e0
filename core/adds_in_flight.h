// The torrents handed to the session to be added whose add alert the engine has not handled
// yet, and the engine's pause, which they end early: while an add is in flight, alerts that
// arrive end the pause, so that an added torrent gets its row's info-hash and its list row as
// soon as libtorrent has added it rather than a pause later.
#pragma once

#include <libtorrent/add_torrent_params.hpp>
#include <libtorrent/session.hpp>

#include <atomic>
#include <chrono>
#include <cstdint>

// Hands `params` to the session's asynchronous add, counting the add until its alert is
// handled.
void AddTorrentAsync(libtorrent::session& session, libtorrent::add_torrent_params&& params);

// Called for every add alert that the engine handles, whether the add succeeded or not.
void AddAnswered();

// Whether an add is still waiting for its alert to be handled.
bool AddsInFlight();

// Forgets every add counted so far: a new session has none in flight.
void ForgetAddsInFlight();

// Has the session tell the engine's pause when alerts arrive.
void FollowArrivingAlerts(libtorrent::session& session);

// Called by the engine right before it pops the session's alerts: those that arrived so far
// are taken.
void TakeArrivedAlerts();

// Waits until `length` (read again as the wait goes on) has passed since `start`: true then.
// False as soon as alerts have arrived since the last TakeArrivedAlerts while an add is in
// flight.
bool WaitOutPause(std::chrono::steady_clock::time_point start,
                  const std::atomic<std::uint32_t>& lengthMs);
