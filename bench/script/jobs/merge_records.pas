// Order lines sorted by a merge sort that takes its ordering as a procedural value: first by customer
// and article, then by amount, largest first.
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

type
  TOrderLine = record
    Customer: string;
    Article: Integer;
    Quantity: Integer;
    Amount: Integer;
  end;
  TOrderLines = array of TOrderLine;
  TLineOrder = function(const a, b: TOrderLine): Integer;

function ByCustomer(const a, b: TOrderLine): Integer;
begin
  if a.Customer < b.Customer then
    Result := -1
  else if a.Customer > b.Customer then
    Result := 1
  else
    Result := a.Article - b.Article;
end;

function ByAmountDescending(const a, b: TOrderLine): Integer;
begin
  Result := b.Amount - a.Amount;
  if Result = 0 then Result := a.Article - b.Article;
end;

var
  work: TOrderLines;

procedure MergeSort(var lines: TOrderLines; lo, hi: Integer; compare: TLineOrder);
var
  mid, i, j, k: Integer;
begin
  if lo >= hi then Exit;
  mid := (lo + hi) div 2;
  MergeSort(lines, lo, mid, compare);
  MergeSort(lines, mid + 1, hi, compare);
  i := lo;
  j := mid + 1;
  k := lo;
  while (i <= mid) and (j <= hi) do
  begin
    if compare(lines[i], lines[j]) <= 0 then
    begin
      work[k] := lines[i];
      i := i + 1;
    end
    else
    begin
      work[k] := lines[j];
      j := j + 1;
    end;
    k := k + 1;
  end;
  while i <= mid do
  begin
    work[k] := lines[i];
    i := i + 1;
    k := k + 1;
  end;
  while j <= hi do
  begin
    work[k] := lines[j];
    j := j + 1;
    k := k + 1;
  end;
  for k := lo to hi do
    lines[k] := work[k];
end;

// A check of the order: a running hash of the articles, and the number of neighbours out of order.
function OrderCheck(const lines: TOrderLines; compare: TLineOrder; var wrong: Integer): Integer;
var
  i: Integer;
begin
  Result := 0;
  wrong := 0;
  for i := 0 to Length(lines) - 1 do
  begin
    Result := (Result * 31 + lines[i].Article) mod 1000003;
    if i > 0 then
      if compare(lines[i - 1], lines[i]) > 0 then wrong := wrong + 1;
  end;
end;

var
  lines: TOrderLines;
  i, n, seed, byCustomerHash, byAmountHash, wrongCustomer, wrongAmount: Integer;
begin
  n := 40000;
  SetLength(lines, n);
  SetLength(work, n);
  seed := 2024;
  for i := 0 to n - 1 do
  begin
    seed := (seed * 1103515245 + 12345) and $7FFFFFFF;
    lines[i].Customer := 'K' + IntToStr(1000 + seed mod 600);
    lines[i].Article := i;
    lines[i].Quantity := seed mod 9 + 1;
    lines[i].Amount := lines[i].Quantity * ((seed div 16) mod 5000);
  end;
  MergeSort(lines, 0, n - 1, @ByCustomer);
  byCustomerHash := OrderCheck(lines, @ByCustomer, wrongCustomer);
  MergeSort(lines, 0, n - 1, @ByAmountDescending);
  byAmountHash := OrderCheck(lines, @ByAmountDescending, wrongAmount);
  Emit('customer ' + IntToStr(byCustomerHash) + ' ' + IntToStr(wrongCustomer) + ' amount ' + IntToStr(byAmountHash) +
    ' ' + IntToStr(wrongAmount) + ' first ' + lines[0].Customer + ' ' + IntToStr(lines[0].Amount) + ' last ' +
    lines[n - 1].Customer + ' ' + IntToStr(lines[n - 1].Amount));
end.
