-- Names for the network game's delivery modes and message kinds.

Delivery = { Reliable = true, Unreliable = false }
NetworkMessages = { Text = 0, Data = 1 }
