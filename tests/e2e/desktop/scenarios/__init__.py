"""The desktop scenarios: each module's run(scenario) drives the program as a user would."""
