-- The chart of accounts' flags as sets of an enumeration: the rules of a period's closing applied
-- to every account by union, difference, intersection, subset tests, Include and Exclude, and the
-- flags counted member by member.
local fVat, fBlocked, fForeign, fProject, fCostCenter, fClosed, fReconciled, fBudget, fAccrual, fInternal =
  1, 2, 4, 8, 16, 32, 64, 128, 256, 512
local reporting = fVat | fForeign | fProject | fCostCenter
local accounts = {}

-- One period's closing of one account.
local function closed(flags, period)
  if flags & fBlocked ~= 0 then return flags & ~(fReconciled | fAccrual) end
  if flags & (fVat | fForeign) == fVat | fForeign then flags = flags | fReconciled else flags = flags & ~fReconciled end
  if period % 3 == 0 and flags & (fProject | fCostCenter) ~= 0 then flags = flags | fAccrual end
  if flags & reporting == reporting then flags = (flags & ~fBudget) | fClosed end
  if flags & fInternal ~= 0 then flags = flags & (fInternal | fCostCenter | fClosed) end
  if flags == 0 then flags = fBudget end
  if period % 5 == 0 then
    if flags & fClosed ~= 0 then flags = flags & ~fClosed else flags = flags | fBlocked end
  end
  return flags
end

local n = 15000
local seed = 77
for i = 0, n - 1 do
  seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
  accounts[i] = ((seed >> 5) & 1023) & ~fBlocked
  if i % 17 == 0 then accounts[i] = accounts[i] | fBlocked end
end
local members, reconciled, sum = 0, 0, 0
for period = 1, 36 do
  for i = 0, n - 1 do
    local flags = closed(accounts[i], period)
    if flags & fBlocked ~= 0 and period % 4 == 0 then flags = flags & ~fBlocked end
    accounts[i] = flags
    for b = 0, 9 do
      if flags & (1 << b) ~= 0 then members = members + 1 end
    end
    if flags & fReconciled ~= 0 then reconciled = reconciled + 1 end
    sum = (sum * 31 + flags) % 1000003
  end
end
local f = assert(io.open('result.txt', 'w'))
f:write(string.format('members %d reconciled %d sum %d first %d\n', members, reconciled, sum, accounts[0]))
f:close()
