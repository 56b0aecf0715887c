// The engines, put together for core (below).
