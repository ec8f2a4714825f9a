"""The game's pictures, drawn from code; tools/make_art.py is the command (see its help)."""
