// The compiled-in resources (icons, splash picture) live in this library; linked whole so that their
// registration runs.
