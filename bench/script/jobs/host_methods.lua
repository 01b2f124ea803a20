-- A list object whose methods stand for the host's: Lua has no host classes of its own.
local List = {}
List.__index = List
function List.new() return setmetatable({items = {}, n = 0}, List) end
function List:Add(s) self.n = self.n + 1 self.items[self.n] = s return self.n - 1 end
function List:Count() return self.n end
function List:Get(i) return self.items[i + 1] end
function List:Put(i, s) self.items[i + 1] = s end

local list = List.new()
for i = 1, 1000 do list:Add(tostring(i)) end
local total = 0
for j = 1, 10000 do
  for i = 0, list:Count() - 1 do
    total = total + #list:Get(i)
  end
  list:Put(j % 999 + 1, list:Get(j % 999))
end
assert(total == 10993219, total)
