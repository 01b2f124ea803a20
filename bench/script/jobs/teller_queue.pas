// A day at a bank's counters simulated event by event: arrivals and services kept in a priority
// queue (a heap of four children per node over parallel arrays, the key an Int64 of time and
// sequence), the longest wait and the queue lengths recorded on the way.
procedure Emit(const s: string);
var
  l: TStringList;
begin
  l := TStringList.Create;
  try
    l.Text := s;
    l.SaveToFile('result.txt');
  finally
    l.Free;
  end;
end;

const
  Arrival = 0;
  Done = 1;
  Counters = 6;

var
  HeapKey: array of Int64;
  HeapKind, HeapWho: array of Integer;
  HeapCount, Sequence, Seed: Integer;

function NextRandom(range: Integer): Integer;
begin
  Seed := (Seed * 1103515245 + 12345) and $7FFFFFFF;
  Result := (Seed shr 8) mod range;
end;

procedure Push(time: Int64; kind, who: Integer);
var
  i, parent: Integer;
  key: Int64;
begin
  if HeapCount = Length(HeapKey) then
  begin
    SetLength(HeapKey, HeapCount * 2 + 16);
    SetLength(HeapKind, HeapCount * 2 + 16);
    SetLength(HeapWho, HeapCount * 2 + 16);
  end;
  Sequence := Sequence + 1;
  key := time * 1000000 + Sequence;
  i := HeapCount;
  HeapCount := HeapCount + 1;
  while i > 0 do
  begin
    parent := (i - 1) div 4;
    if HeapKey[parent] <= key then Break;
    HeapKey[i] := HeapKey[parent];
    HeapKind[i] := HeapKind[parent];
    HeapWho[i] := HeapWho[parent];
    i := parent;
  end;
  HeapKey[i] := key;
  HeapKind[i] := kind;
  HeapWho[i] := who;
end;

// Takes the first event off the queue into its three parts.
procedure Pop(var time: Int64; var kind, who: Integer);
var
  i, child, c, last: Integer;
begin
  time := HeapKey[0] div 1000000;
  kind := HeapKind[0];
  who := HeapWho[0];
  HeapCount := HeapCount - 1;
  last := HeapCount;
  i := 0;
  while True do
  begin
    child := i * 4 + 1;
    if child >= HeapCount then Break;
    for c := i * 4 + 2 to i * 4 + 4 do
      if c < HeapCount then
        if HeapKey[c] < HeapKey[child] then child := c;
    if HeapKey[last] <= HeapKey[child] then Break;
    HeapKey[i] := HeapKey[child];
    HeapKind[i] := HeapKind[child];
    HeapWho[i] := HeapWho[child];
    i := child;
  end;
  HeapKey[i] := HeapKey[last];
  HeapKind[i] := HeapKind[last];
  HeapWho[i] := HeapWho[last];
end;

var
  Line: array of Integer;
  LineHead, LineTail, Busy, Served, LongestWait, LongestLine: Integer;
  ArrivedAt: array of Int64;
  TotalWait: Int64;

procedure StartService(moment: Int64);
var
  who: Integer;
  wait: Int64;
begin
  who := Line[LineHead];
  LineHead := LineHead + 1;
  Busy := Busy + 1;
  wait := moment - ArrivedAt[who];
  TotalWait := TotalWait + wait;
  if wait > LongestWait then LongestWait := wait;
  Push(moment + 60 + NextRandom(540), Done, who);
end;

var
  clock, moment: Int64;
  kind, who, customers, i: Integer;
begin
  Seed := 321;
  HeapCount := 0;
  Sequence := 0;
  customers := 60000;
  SetLength(Line, customers);
  SetLength(ArrivedAt, customers);
  LineHead := 0;
  LineTail := 0;
  Busy := 0;
  Served := 0;
  LongestWait := 0;
  LongestLine := 0;
  TotalWait := 0;
  clock := 0;
  for i := 0 to customers - 1 do
  begin
    clock := clock + NextRandom(110);
    Push(clock, Arrival, i);
  end;
  while HeapCount > 0 do
  begin
    Pop(moment, kind, who);
    if kind = Arrival then
    begin
      ArrivedAt[who] := moment;
      Line[LineTail] := who;
      LineTail := LineTail + 1;
      if LineTail - LineHead > LongestLine then LongestLine := LineTail - LineHead;
      if Busy < Counters then StartService(moment);
    end
    else
    begin
      Busy := Busy - 1;
      Served := Served + 1;
      if LineHead < LineTail then StartService(moment);
    end;
  end;
  Emit('served ' + IntToStr(Served) + ' wait ' + IntToStr(TotalWait) + ' longest ' + IntToStr(LongestWait) +
    ' line ' + IntToStr(LongestLine) + ' end ' + IntToStr(moment));
end.
