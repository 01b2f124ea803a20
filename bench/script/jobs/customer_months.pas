// Sales per customer and month in nested records with static arrays: an address and a credit record
// inside each customer, twelve monthly totals, the best customer copied out whole.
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
  TAddress = record
    Street: string;
    PostCode: Integer;
    City: string;
  end;
  TCredit = record
    Limit: Integer;
    Used: Integer;
    Refused: Integer;
  end;
  TCustomer = record
    Number: Integer;
    Name: string;
    Address: TAddress;
    Credit: TCredit;
    Months: array[1..12] of Integer;
  end;

const
  CustomerCount = 300;

var
  Register: array[1..300] of TCustomer;
  Cities: array[0..4] of string;
  Seed: Integer;

function NextRandom(range: Integer): Integer;
begin
  Seed := (Seed * 1103515245 + 12345) and $7FFFFFFF;
  Result := (Seed div 65536) mod range;
end;

function YearTotal(const customer: TCustomer): Integer;
var
  m: Integer;
begin
  Result := 0;
  for m := 1 to 12 do Result := Result + customer.Months[m];
end;

procedure Book(var customer: TCustomer; month, amount: Integer);
begin
  if customer.Credit.Used + amount > customer.Credit.Limit then
    customer.Credit.Refused := customer.Credit.Refused + 1
  else
  begin
    customer.Credit.Used := customer.Credit.Used + amount;
    customer.Months[month] := customer.Months[month] + amount;
  end;
end;

var
  i, m, k, customer, amount, round, best, bestTotal, total, northern, checksum: Integer;
  top, previous: TCustomer;
begin
  Cities[0] := 'Lund';
  Cities[1] := 'Umea';
  Cities[2] := 'Gavle';
  Cities[3] := 'Kiruna';
  Cities[4] := 'Visby';
  Seed := 1;
  for i := 1 to CustomerCount do
  begin
    Register[i].Number := 10000 + i;
    Register[i].Name := 'Kund ' + IntToStr(i);
    Register[i].Address.Street := 'Storgatan ' + IntToStr(i mod 90 + 1);
    Register[i].Address.PostCode := 10000 + NextRandom(89999);
    Register[i].Address.City := Cities[NextRandom(5)];
    Register[i].Credit.Limit := 20000 + NextRandom(20) * 5000;
    Register[i].Credit.Used := 0;
    Register[i].Credit.Refused := 0;
    for m := 1 to 12 do Register[i].Months[m] := 0;
  end;
  checksum := 0;
  for round := 1 to 15 do
  begin
    for m := 1 to 12 do
      for k := 1 to 8000 do
      begin
        customer := NextRandom(CustomerCount) + 1;
        amount := NextRandom(400) + 1;
        Book(Register[customer], m, amount);
      end;
    best := 1;
    bestTotal := -1;
    for i := 1 to CustomerCount do
    begin
      total := YearTotal(Register[i]);
      if total > bestTotal then
      begin
        best := i;
        bestTotal := total;
      end;
      // a new year: what was used is paid, what was sold is kept
      Register[i].Credit.Used := Register[i].Credit.Used div 2;
    end;
    previous := top;
    top := Register[best];
    if previous.Number = top.Number then checksum := checksum + 1;
    checksum := (checksum * 31 + top.Number + top.Address.PostCode + top.Credit.Refused) mod 1000003;
  end;
  northern := 0;
  for i := 1 to CustomerCount do
    if (Register[i].Address.City = 'Umea') or (Register[i].Address.City = 'Kiruna') then
      northern := northern + YearTotal(Register[i]);
  Emit('best ' + top.Name + ' in ' + top.Address.City + ' ' + IntToStr(bestTotal) + ' refused ' +
    IntToStr(top.Credit.Refused) + ' northern ' + IntToStr(northern) + ' checksum ' + IntToStr(checksum));
end.
