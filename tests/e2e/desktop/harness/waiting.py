"""Bounded waits on real state: a condition is asked again until it holds or time is up."""

import os
import time

# How many times the limits given here a wait runs at most: a sanitizer build's tests set it
# (the instrumented program runs several times slower); otherwise the limits hold as given.
LIMIT_SCALE = float(os.environ.get("HARROWMERE_WAIT_SCALE", "1"))


class WaitTimeout(AssertionError):
    pass


def wait_until(condition, limit, what, interval=0.1):
    """Asks `condition` every `interval` seconds until it returns a true value, which is
    returned; raises WaitTimeout naming `what` once `limit` seconds (times LIMIT_SCALE) have
    passed. An exception from the condition counts as not yet (the last one is named in the
    timeout)."""
    limit *= LIMIT_SCALE
    deadline = time.monotonic() + limit
    last_error = None
    while True:
        try:
            value = condition()
            if value:
                return value
            last_error = None
        except Exception as error:  # the state is not there yet (a widget mid-rebuild)
            last_error = error
        if time.monotonic() >= deadline:
            detail = " (last error: %r)" % (last_error,) if last_error else ""
            raise WaitTimeout("waited %.0f s for %s%s" % (limit, what, detail))
        time.sleep(interval)
