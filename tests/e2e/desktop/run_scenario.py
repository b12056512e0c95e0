#!/usr/bin/python3
"""Runs one desktop scenario (a module of scenarios/) on a private desktop.

    run_scenario.py --program <harrowmere> --swarm <loopback_swarm>
                    --artifacts <folder> --screenshots <folder> <scenario>

Exits 0 when the scenario passed. A failing step leaves a screenshot of the screen and the
logs of everything that ran in the artifacts folder.
"""

import argparse
import importlib
import os
import sys

# The scenarios run from the source tree, which they leave as it was.
sys.dont_write_bytecode = True

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from harness import namespaces  # noqa: E402


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--swarm", required=True)
    parser.add_argument("--artifacts", required=True)
    parser.add_argument("--screenshots", required=True)
    parser.add_argument("scenario")
    options = parser.parse_args()
    for name in ("program", "swarm", "artifacts", "screenshots"):
        setattr(options, name, os.path.abspath(getattr(options, name)))

    namespaces.enter(paths_needed=[options.program, options.swarm, options.artifacts,
                                   options.screenshots, HERE])

    from harness.scenario import Scenario
    module = importlib.import_module("scenarios." + options.scenario)
    with Scenario(options.scenario, options.program, options.swarm, options.artifacts,
                  options.screenshots) as scenario:
        module.run(scenario)
    print("scenario %s passed" % options.scenario)


if __name__ == "__main__":
    main()
