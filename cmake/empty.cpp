// Placeholder so that a folder without sources still gives a library.
